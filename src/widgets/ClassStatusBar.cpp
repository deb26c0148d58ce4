#include "ClassStatusBar.h"

#include "ModuleError.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - ClassStatusBar");

// A caption shows before its value with this much room to spare, in twips.
constexpr double kCaptionMargin = 250;
// How far outside each panel the status bar draws the panel's frame, in pixels.
constexpr int kItemFrame = 2;
// The room between two panels, in pixels: their own sunken frames part them,
// and narrow bars need every pixel for their readouts.
constexpr int kPanelSpacing = 2;
// The smallest font readouts take to keep their values whole, in points.
constexpr double kSmallestPoints = 7.0;

// A panel's width in whole pixels, never more than its width in twips.
int pixelsOf(double twips) {
    return static_cast<int>(std::floor(twips / 15.0 + 1e-9));
}

// A text's width in the font, in whole pixels: what the label needs to paint
// it without shortening it.
int textPixels(const QFont &font, const QString &text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text) - 1e-6));
}

// What a panel's sunken frame and indent take of its width in the font, in pixels.
int chromePixels(const QLabel *label, const QFont &font) {
    // A framed label without an indent of its own indents its text by half an x.
    const int indent =
        label->indent() >= 0 ? label->indent() : QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2;
    // A pixel more for the glyphs' anti-aliasing at the right end.
    return 2 * label->frameWidth() + 2 * label->margin() + indent + 1;
}
} // namespace

// --- StatusBarControl -------------------------------------------------------------

StatusBarControl::StatusBarControl(QWidget *parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

bool StatusBarControl::event(QEvent *event) {
    const bool handled = QStatusBar::event(event);
    // The bar builds its layout anew when its panels' heights change: the
    // panels keep their spacing.
    if (event->type() == QEvent::LayoutRequest)
        keepPanelSpacing();
    return handled;
}

void StatusBarControl::keepPanelSpacing() {
    for (QBoxLayout *row : findChildren<QBoxLayout *>()) {
        if (row->direction() != QBoxLayout::LeftToRight || row->spacing() == kPanelSpacing)
            continue;
        row->setSpacing(kPanelSpacing);
        // At once: the panels were shared out over the bar with this spacing.
        if (layout())
            layout()->activate();
    }
}

const StatusBarControl::Panel &StatusBarControl::panel(int i) const {
    if (i < 1 || i > panelCount())
        throw ModuleError::RuntimeError(35600, QStringLiteral("Index out of bounds"));
    return m_panels[static_cast<size_t>(i - 1)];
}

void StatusBarControl::clearPanels() {
    for (Panel &p : m_panels) {
        removeWidget(p.label);
        delete p.label;
    }
    m_panels.clear();
    keepPanelSpacing();
    m_readoutPoints = 0;
}

int StatusBarControl::addPanel() {
    Panel p;
    p.label = new QLabel(this);
    p.label->setFrameShape(QFrame::Panel);
    p.label->setFrameShadow(QFrame::Sunken);
    // Readouts need every pixel of a narrow panel: the text starts just inside the frame.
    p.label->setIndent(1);
    setWidthOf(p, p.width);
    addWidget(p.label);
    keepPanelSpacing();
    m_panels.push_back(p);
    return panelCount();
}

QString StatusBarControl::panelText(int i) const {
    return panel(i).label->text();
}

void StatusBarControl::setPanelText(int i, const QString &text) {
    panel(i);
    Panel &p = m_panels[static_cast<size_t>(i - 1)];
    if (p.readout) {
        p.readout = false;
        p.label->setFont(QFont()); // the bar's own font again
    }
    p.label->setText(text);
}

QString StatusBarControl::panelToolTip(int i) const {
    return panel(i).label->toolTip();
}

void StatusBarControl::setPanelToolTip(int i, const QString &text) {
    panel(i).label->setToolTip(text);
}

double StatusBarControl::panelWidth(int i) const {
    return panel(i).width;
}

void StatusBarControl::setPanelWidth(int i, double twips) {
    panel(i);
    setWidthOf(m_panels[static_cast<size_t>(i - 1)], twips);
}

void StatusBarControl::setWidthOf(Panel &p, double twips) {
    p.width = std::max(0.0, twips);
    // Whole pixels no wider than the width given: panels sharing the bar's
    // width never add up to more than it.
    p.label->setFixedWidth(pixelsOf(p.width));
}

bool StatusBarControl::panelVisible(int i) const {
    return panel(i).visible;
}

void StatusBarControl::setPanelVisible(int i, bool visible) {
    panel(i);
    Panel &p = m_panels[static_cast<size_t>(i - 1)];
    p.visible = visible;
    p.label->setVisible(visible);
    if (p.readout)
        fitReadouts(); // the shown readouts share the bar anew
}

double StatusBarControl::textWidthTwips(const QString &text) const {
    return textPixels(panelFont(), text) * 15.0;
}

QFont StatusBarControl::panelFont() const {
    QFont f = font();
    if (m_readoutPoints > 0)
        f.setPointSizeF(m_readoutPoints);
    return f;
}

double StatusBarControl::panelsWidthTwips() const {
    // The bar draws a frame two pixels outside each panel: the room its layout
    // leaves before the first one, and as much after the last one.
    int overhead = kItemFrame;
    for (const QBoxLayout *row : findChildren<QBoxLayout *>()) {
        if (row->direction() != QBoxLayout::LeftToRight)
            continue;
        const QMargins m = row->contentsMargins();
        int panels = 0;
        overhead += m.left() + m.right();
        for (int k = 0; k < row->count(); ++k) {
            QLayoutItem *item = row->itemAt(k);
            // A spacer before the panels pushes them all right; the layout puts
            // its spacing only between shown widgets, never beside a spacer.
            if (QSpacerItem *spacer = item->spacerItem(); spacer && panels == 0)
                overhead += spacer->sizeHint().width();
            else if (item->widget() && !item->widget()->isHidden())
                ++panels;
        }
        overhead += std::max(0, row->spacing()) * std::max(0, panels - 1);
    }
    return std::max(0, width() - overhead) * 15.0;
}

double StatusBarControl::panelChromeTwips(int i) const {
    return chromePixels(panel(i).label, panelFont()) * 15.0;
}

void StatusBarControl::setPanelReadout(int i, const QString &caption, const QString &value) {
    panel(i);
    Panel &p = m_panels[static_cast<size_t>(i - 1)];
    p.readout = true;
    p.caption = caption;
    p.value = value;
    fitReadouts();
}

void StatusBarControl::resizeEvent(QResizeEvent *event) {
    QStatusBar::resizeEvent(event);
    fitReadouts();
}

void StatusBarControl::fitReadouts() {
    std::vector<Panel *> readouts;
    int others = 0; // the pixels of the shown panels that are no readouts
    for (Panel &p : m_panels) {
        if (!p.visible)
            continue;
        if (p.readout)
            readouts.push_back(&p);
        else
            others += pixelsOf(p.width);
    }
    if (std::none_of(m_panels.begin(), m_panels.end(), [](const Panel &p) { return p.readout; }))
        return;
    const int room = std::max(0, pixelsOf(panelsWidthTwips()) - others);
    const QFont base = font();
    const auto need = [](const Panel &p, const QFont &f) {
        return textPixels(f, p.value) + chromePixels(p.label, f);
    };
    int used = 0;
    bool whole = true;
    for (const Panel *p : readouts) {
        used += pixelsOf(p->width);
        whole = whole && need(*p, base) <= pixelsOf(p->width);
    }
    double points = 0;
    if (!readouts.empty() && !(whole && used <= room)) {
        // The values side by side, each in the width it needs and the rest
        // shared equally; in a smaller font when the bar's own is too wide.
        const double largest = base.pointSizeF();
        bool shared = false;
        for (double size = largest;; size -= 0.5) {
            QFont f = base;
            if (size != largest)
                f.setPointSizeF(size);
            int total = 0;
            for (const Panel *p : readouts)
                total += need(*p, f);
            if (total <= room) {
                const int extra = (room - total) / static_cast<int>(readouts.size());
                for (Panel *p : readouts)
                    setWidthOf(*p, (need(*p, f) + extra) * 15.0);
                points = size == largest ? 0 : size;
                shared = true;
            }
            if (shared || largest <= 0 || size - 0.5 < kSmallestPoints - 1e-9)
                break;
        }
        // Too narrow for the values even so: equal panels inside the bar, the values shortened.
        if (!shared && used > room)
            for (Panel *p : readouts)
                setWidthOf(*p, room / static_cast<int>(readouts.size()) * 15.0);
    }
    m_readoutPoints = points;
    for (Panel &p : m_panels)
        if (p.readout)
            showReadout(p);
}

void StatusBarControl::showReadout(Panel &p) {
    const QFont f = panelFont();
    // Compared by size alone: the label keeps following the bar's font otherwise.
    const double shownPoints = p.label->testAttribute(Qt::WA_SetFont) ? p.label->font().pointSizeF() : 0;
    if (shownPoints != m_readoutPoints)
        p.label->setFont(m_readoutPoints > 0 ? f : QFont());
    const QString whole = p.caption + p.value;
    if (textPixels(f, whole) * 15.0 <= p.width - kCaptionMargin) {
        p.label->setText(whole);
        return;
    }
    const int room = std::max(0, pixelsOf(p.width) - chromePixels(p.label, f));
    p.label->setText(
        textPixels(f, p.value) <= room ? p.value : QFontMetrics(f).elidedText(p.value, Qt::ElideRight, room));
}

// --- ClassStatusBar ---------------------------------------------------------------

void ClassStatusBar::initialize(StatusBarControl *statusbarControl, QWidget *formContainer) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_bar = statusbarControl;
    m_form = formContainer;
    m_labels.clear();
    m_values.assign(1, QString());
    m_readouts.assign(1, QString());
    lPrint(-1);
}

void ClassStatusBar::initializePanel(const QString &panelLabel) {
    ModuleError::Trace t(kObject, QStringLiteral("initializePanel"));
    m_labels << panelLabel;
    m_values.assign(static_cast<size_t>(m_labels.size()) + 1, QString());
    m_readouts.assign(static_cast<size_t>(m_labels.size()) + 1, QString());
    if (m_bar) {
        m_bar->clearPanels();
        for (const QString &label : m_labels) {
            const int i = m_bar->addPanel();
            m_bar->setPanelText(i, label);
            m_bar->setPanelToolTip(i, label);
        }
    }
    lPrint(-1);
}

void ClassStatusBar::setValue(int16_t indexOfPanel, const QString &stringValue) {
    ModuleError::Trace t(kObject, QStringLiteral("setValue"));
    if (indexOfPanel < 1 || indexOfPanel > m_labels.size())
        return;
    m_values[static_cast<size_t>(indexOfPanel)] = stringValue;
    lPrint(indexOfPanel);
}

void ClassStatusBar::setReadout(int16_t indexOfPanel, const QString &stringValue) {
    ModuleError::Trace t(kObject, QStringLiteral("setReadout"));
    if (indexOfPanel < 1 || indexOfPanel > m_labels.size())
        return;
    const auto i = static_cast<size_t>(indexOfPanel);
    m_readouts.resize(static_cast<size_t>(m_labels.size()) + 1);
    m_readouts[i] = stringValue;
    m_values[i] = stringValue;
    if (m_bar && indexOfPanel <= m_bar->panelCount())
        m_bar->setPanelReadout(indexOfPanel, m_labels[indexOfPanel - 1], stringValue);
}

void ClassStatusBar::showReadouts() {
    ModuleError::Trace t(kObject, QStringLiteral("showReadouts"));
    for (size_t i = 1; i < m_readouts.size(); ++i)
        setReadout(static_cast<int16_t>(i), m_readouts[i]);
}

void ClassStatusBar::lPrint(int indexOfPanel) {
    ModuleError::Trace t(kObject, QStringLiteral("lPrint"));
    if (!m_bar || m_labels.isEmpty())
        return;
    const int n = static_cast<int>(m_labels.size());
    int first = 1, last = n;
    if (indexOfPanel >= 1 && indexOfPanel <= n)
        first = last = indexOfPanel;
    bool allFit = true;
    for (int i = first; i <= last; ++i) {
        const QString full = m_labels[i - 1] + m_values[static_cast<size_t>(i)];
        if (m_bar->textWidthTwips(full) > m_bar->panelWidth(i) - kCaptionMargin)
            allFit = false;
    }
    for (int i = first; i <= last; ++i)
        m_bar->setPanelText(i, allFit ? m_labels[i - 1] + m_values[static_cast<size_t>(i)]
                                      : m_values[static_cast<size_t>(i)]);
}

void ClassStatusBar::resizePanelsOfStatusBar(StatusBarControl *statusbarControl) {
    ModuleError::Trace t(kObject, QStringLiteral("resizePanelsOfStatusBar"));
    if (!statusbarControl)
        return;
    int visible = 0;
    for (int i = 1; i <= statusbarControl->panelCount(); ++i)
        visible += statusbarControl->panelVisible(i) ? 1 : 0;
    if (visible == 0)
        return; // nothing to share the width with
    const double w = statusbarControl->panelsWidthTwips() / visible;
    for (int i = 1; i <= statusbarControl->panelCount(); ++i)
        statusbarControl->setPanelWidth(i, w);
    // Whether each readout keeps its caption, or needs more of the bar, depends on the new widths.
    statusbarControl->fitReadouts();
}
