#include "ModuleControls.h"

#include "DialogService.h"
#include "ModuleError.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTimer>

#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include <limits>

namespace ModuleControls {

namespace {
const QString kObject = QStringLiteral("Module - ModuleControls");
}

QString dialogFilter(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        out << description.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString openCommonDialogFile(const QString &title, const QString &filter, const QString &startFolder) {
    ModuleError::Trace t(kObject, QStringLiteral("openCommonDialogFile"));
    Dialogs::FileDialogRequest request;
    request.title = title;
    request.folder = startFolder;
    request.fileName = QString();
    request.filter = dialogFilter(filter);
    const QString chosen = Dialogs::service().openFile(request);
    // The chosen file must exist.
    if (!chosen.isEmpty() && !QFileInfo(chosen).isFile())
        return QString();
    return chosen;
}

template <class Box> void addWrapper(TextBoxCollection *collection, Box *textBox, bool doReplaceComma) {
    ModuleError::Trace t(kObject, QStringLiteral("addTextboxToCollection"));
    if (!collection)
        return;
    auto wrapper = std::make_unique<ClassText>();
    wrapper->initialize(textBox, doReplaceComma);
    collection->push_back(std::move(wrapper));
}

void addTextboxToCollection(TextBoxCollection *collection, QLineEdit *textBox, bool doReplaceComma) {
    addWrapper(collection, textBox, doReplaceComma);
}

void addTextboxToCollection(TextBoxCollection *collection, QPlainTextEdit *textBox, bool doReplaceComma) {
    addWrapper(collection, textBox, doReplaceComma);
}

void selectTextOnTextBox(QLineEdit *textBox) {
    ModuleError::Trace t(kObject, QStringLiteral("selectTextOnTextBox"));
    if (textBox)
        textBox->setSelection(0, static_cast<int>(textBox->text().size()));
}

void replaceCommaOnTextBox(QLineEdit *textBox) {
    ModuleError::Trace t(kObject, QStringLiteral("replaceCommaOnTextBox"));
    if (textBox)
        textBox->setText(QString(textBox->text()).replace(QLatin1Char(','), QLatin1Char('.')));
}

namespace {

QString shownText(const QString &caption) {
    QString text = caption;
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The width the caption needs in the control's current font, 0 for controls
// without a one-line caption of their own. A combo box's caption is its
// longest item, beside the box's frame and drop-down arrow.
int captionWidth(QWidget *control) {
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        int longest = 0;
        for (int i = 0; i < combo->count(); ++i)
            longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        if (longest == 0)
            return 0;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        // The item is painted a pixel inside the field beside the arrow, at either end.
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return combo->width() - field.width() + longest + 2;
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()))
            return 0;
        return label->sizeHint().width();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        if (button->text().isEmpty())
            return 0;
        const bool check = qobject_cast<QCheckBox *>(button) != nullptr;
        if (check || qobject_cast<QRadioButton *>(button)) {
            // Measured afresh: a button keeps its size hint across font changes.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            return button->style()
                ->sizeFromContents(check ? QStyle::CT_CheckBox : QStyle::CT_RadioButton, &option, text,
                                   button)
                .width();
        }
        if (qobject_cast<QPushButton *>(button)) {
            // The style's own minimum width is not the caption's need: the text
            // with the button's margins and frame is.
            const int margin = control->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
            const int frame = control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
            int need =
                button->fontMetrics().horizontalAdvance(shownText(button->text())) + margin + 2 * frame;
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            return need;
        }
        return 0;
    }
    if (auto *box = qobject_cast<QGroupBox *>(control)) {
        if (box->title().isEmpty())
            return 0;
        // The title starts a little in from the frame's edge and needs as much room at its end.
        return box->fontMetrics().horizontalAdvance(shownText(box->title())) + 2 * 8 +
               (box->isCheckable() ? 20 : 0);
    }
    return 0;
}

bool managedByLayout(QWidget *control) {
    const QWidget *parent = control->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(control) >= 0;
}

// Widens the control into the free room beside it, on the side its text runs
// to: right for left-aligned captions, left for right-aligned ones, both for
// centred ones. The room ends at the parent's edge and at the nearest
// sibling on the same rows, shown or not yet. Controls placed by a layout
// keep their place.
void widenIntoRoom(QWidget *control, int need) {
    QWidget *parent = control->parentWidget();
    if (!parent || managedByLayout(control) || qobject_cast<QGroupBox *>(control))
        return;
    const QRect r = control->geometry();
    int leftLimit = 0, rightLimit = parent->width();
    if (auto *box = qobject_cast<QGroupBox *>(parent)) {
        leftLimit = box->contentsRect().left();
        rightLimit = box->contentsRect().right() + 1;
    }
    for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Hidden siblings count too: a window shows some of its controls later.
        if (sibling == control || sibling->isWindow())
            continue;
        const QRect o = sibling->geometry();
        if (o.bottom() < r.top() || o.top() > r.bottom() || o.intersects(r))
            continue;
        if (o.left() > r.right())
            rightLimit = std::min(rightLimit, o.left() - 2);
        else if (o.right() < r.left())
            leftLimit = std::max(leftLimit, o.right() + 3);
    }
    Qt::Alignment align = Qt::AlignLeft;
    const bool combo = qobject_cast<QComboBox *>(control) != nullptr;
    if (auto *label = qobject_cast<QLabel *>(control))
        align =
            QStyle::visualAlignment(label->layoutDirection(), label->alignment()) & Qt::AlignHorizontal_Mask;
    else if (qobject_cast<QPushButton *>(control))
        align = Qt::AlignHCenter;
    const int missing = need - r.width();
    const int roomLeft = std::max(0, r.left() - leftLimit);
    const int roomRight = std::max(0, rightLimit - (r.right() + 1));
    int toLeft = 0, toRight = 0;
    if (align & Qt::AlignRight) {
        toLeft = std::min(missing, roomLeft);
    } else if (align & Qt::AlignHCenter) {
        toLeft = std::min((missing + 1) / 2, roomLeft);
        toRight = std::min(missing - toLeft, roomRight);
        toLeft = std::min(missing - toRight, roomLeft);
    } else {
        toRight = std::min(missing, roomRight);
        // A box has no caption to keep in place: it grows left too when the room on its right ends.
        if (combo)
            toLeft = std::min(missing - toRight, roomLeft);
    }
    const int left = r.left() - toLeft, right = r.right() + 1 + toRight;
    if (left < r.left() || right > r.right() + 1)
        control->setGeometry(left, r.top(), right - left, r.height());
}

// The room below the control down to the next control under it, or to the
// parent's bottom edge.
int roomBelow(QWidget *control) {
    QWidget *parent = control->parentWidget();
    if (!parent)
        return 0;
    const QRect r = control->geometry();
    int limit = parent->height();
    if (auto *box = qobject_cast<QGroupBox *>(parent))
        limit = box->contentsRect().bottom() + 1;
    for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (sibling == control || sibling->isWindow())
            continue;
        const QRect o = sibling->geometry();
        if (o.right() < r.left() || o.left() > r.right() || o.top() <= r.top())
            continue;
        limit = std::min(limit, o.top() - 1);
    }
    return std::max(0, limit - (r.bottom() + 1));
}

// A check box or option box whose caption is too long for one line even in
// the smallest font takes two lines, broken between words, where the room
// below it allows (as the designer's check boxes wrap their captions).
bool wrapOntoTwoLines(QAbstractButton *button) {
    if ((!qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button)) ||
        managedByLayout(button))
        return false;
    const QString caption = button->text();
    if (caption.contains(QLatin1Char('\n')))
        return false;
    const QStringList words = caption.split(QLatin1Char(' '));
    if (words.size() < 2)
        return false;
    const QFont original = button->font();
    const int height = button->height() + roomBelow(button);
    for (double size = original.pointSizeF() > 0 ? original.pointSizeF() : 9.0; size >= 7.0; size -= 0.5) {
        QFont font = original;
        font.setPointSizeF(size);
        button->setFont(font);
        // The break that makes the longer line shortest.
        QString best;
        int bestWidth = std::numeric_limits<int>::max();
        for (int k = 1; k < words.size(); ++k) {
            const QString two = words.mid(0, k).join(QLatin1Char(' ')) + QLatin1Char('\n') +
                                words.mid(k).join(QLatin1Char(' '));
            button->setText(two);
            if (captionWidth(button) < bestWidth) {
                bestWidth = captionWidth(button);
                best = two;
            }
        }
        button->setText(best);
        const int twoLines = button->fontMetrics().size(Qt::TextShowMnemonic, best).height() + 2;
        if (bestWidth <= button->width() && twoLines <= height) {
            button->resize(button->width(), std::max(button->height(), twoLines));
            return true;
        }
    }
    button->setText(caption);
    button->setFont(original);
    return false;
}

// A word-wrapped label shows its whole text when its longest word fits its
// width and its lines fit its height.
bool wrappedTextFits(QLabel *label, int height) {
    const QFontMetrics metrics = label->fontMetrics();
    const int width = label->contentsRect().width() - 2 * std::max(0, label->margin());
    for (const QString &word :
         label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > width)
            return false;
    return label->heightForWidth(label->width()) <= height;
}

bool isWrappedPlainLabel(QWidget *control) {
    auto *label = qobject_cast<QLabel *>(control);
    return label && label->wordWrap() && !label->text().isEmpty() && label->textFormat() != Qt::RichText &&
           !Qt::mightBeRichText(label->text());
}

// A word-wrapped label too small for its text takes the room below it (not
// when a layout places it), then a smaller font, until the text fits.
bool fitWrappedLabel(QLabel *label) {
    if (wrappedTextFits(label, label->height()))
        return true;
    const int most = label->height() + (managedByLayout(label) ? 0 : roomBelow(label));
    QFont font = label->font();
    for (double size = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;; size -= 0.5) {
        size = std::max(7.0, size);
        if (size != font.pointSizeF()) {
            font.setPointSizeF(size);
            label->setFont(font);
        }
        if (wrappedTextFits(label, most)) {
            label->resize(label->width(), std::max(label->height(), label->heightForWidth(label->width())));
            return true;
        }
        if (size <= 7.0)
            return false;
    }
}

// A window narrower than its title: the window manager would cut the title,
// so the window takes the width the title needs beside the bar's icon and
// buttons.
void widenForTitle(QWidget *window) {
    if (!window->isWindow() || window->windowTitle().isEmpty())
        return;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int need = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 100;
    const int frame = window->frameGeometry().width() - window->width();
    const int width = need - frame;
    if (width <= window->width())
        return;
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(width);
    else
        window->resize(width, window->height());
}

// The control belongs to the window itself, not to a dialog or a window of
// its own that the window happens to own.
bool ownedBy(const QWidget *control, const QWidget *window) {
    for (const QWidget *w = control; w && w != window; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const QMdiSubWindow *>(w))
            return false;
    return true;
}

} // namespace

int fitCaptionsToWidth(QWidget *window) {
    int shrunk = 0;
    if (!window)
        return 0;
    widenForTitle(window);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (isWrappedPlainLabel(control) && ownedBy(control, window)) {
            auto *label = static_cast<QLabel *>(control);
            if (wrappedTextFits(label, label->height()))
                continue;
            if (!fitWrappedLabel(label) && label->toolTip().isEmpty())
                label->setToolTip(label->text());
            ++shrunk;
            continue;
        }
        if (!ownedBy(control, window) || captionWidth(control) <= control->width())
            continue;
        widenIntoRoom(control, captionWidth(control));
        if (captionWidth(control) <= control->width())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(control); button && wrapOntoTwoLines(button)) {
            ++shrunk;
            continue;
        }
        QFont font = control->font();
        double size = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
        // A frame's smaller title must not shrink the controls inside it.
        if (qobject_cast<QGroupBox *>(control))
            for (QWidget *inside : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                QFont own = inside->font();
                own.setPointSizeF(own.pointSizeF() > 0 ? own.pointSizeF() : size);
                inside->setFont(own);
            }
        while (size > 7.0 && captionWidth(control) > control->width()) {
            size = std::max(7.0, size - 0.5);
            font.setPointSizeF(size);
            control->setFont(font);
        }
        // Still too long: the whole caption stays readable in the tool tip.
        if (captionWidth(control) > control->width() && control->toolTip().isEmpty()) {
            if (auto *label = qobject_cast<QLabel *>(control))
                control->setToolTip(label->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(control))
                control->setToolTip(shownText(button->text()));
            else if (auto *box = qobject_cast<QGroupBox *>(control))
                control->setToolTip(shownText(box->title()));
        }
        ++shrunk;
    }
    return shrunk;
}

namespace {

// Fits the captions of every window once it has been shown and has set its
// texts (windows set them while they show: the fitting waits for the next
// turn of the event loop).
class CaptionFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
                QTimer::singleShot(0, w, [w] { fitCaptionsToWidth(w); });
        }
        return false;
    }
};

} // namespace

void fitCaptionsOfEveryWindow() {
    static CaptionFitter *fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new CaptionFitter(qApp);
    qApp->installEventFilter(fitter);
}

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

void centreOnOwner(QWidget *window, QWidget *owner) {
    WindowPlacement::centreOnOwner(window, owner);
}

} // namespace ModuleControls
