#include "ModuleControls.h"

#include "DialogService.h"
#include "ModuleError.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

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

// The width the caption needs in the control's current font.
int captionWidth(QWidget *control) {
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return 0;
        return label->sizeHint().width();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        if (!qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button))
            return 0;
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    }
    return 0;
}

} // namespace

int fitCaptionsToWidth(QWidget *window) {
    int shrunk = 0;
    if (!window)
        return 0;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (captionWidth(control) <= control->width())
            continue;
        QFont font = control->font();
        double size = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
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
                control->setToolTip(button->text());
        }
        ++shrunk;
    }
    return shrunk;
}

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

} // namespace ModuleControls
