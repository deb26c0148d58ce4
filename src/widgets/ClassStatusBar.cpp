#include "ClassStatusBar.h"

#include "ModuleError.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - ClassStatusBar");
}

// --- StatusBarControl -------------------------------------------------------------

StatusBarControl::StatusBarControl(QWidget *parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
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
}

int StatusBarControl::addPanel() {
    Panel p;
    p.label = new QLabel(this);
    p.label->setFrameShape(QFrame::Panel);
    p.label->setFrameShadow(QFrame::Sunken);
    // Readouts need every pixel of a narrow panel: the text starts just inside the frame.
    p.label->setIndent(1);
    p.label->setFixedWidth(static_cast<int>(std::lround(p.width / 15.0)));
    addWidget(p.label);
    m_panels.push_back(p);
    return panelCount();
}

QString StatusBarControl::panelText(int i) const {
    return panel(i).label->text();
}

void StatusBarControl::setPanelText(int i, const QString &text) {
    panel(i).label->setText(text);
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
    Panel &p = m_panels[static_cast<size_t>(i - 1)];
    p.width = std::max(0.0, twips);
    p.label->setFixedWidth(static_cast<int>(std::lround(p.width / 15.0)));
}

bool StatusBarControl::panelVisible(int i) const {
    return panel(i).visible;
}

void StatusBarControl::setPanelVisible(int i, bool visible) {
    panel(i);
    Panel &p = m_panels[static_cast<size_t>(i - 1)];
    p.visible = visible;
    p.label->setVisible(visible);
}

double StatusBarControl::textWidthTwips(const QString &text) const {
    return QFontMetrics(font()).horizontalAdvance(text) * 15.0;
}

double StatusBarControl::panelsWidthTwips() const {
    int overhead = 0;
    for (const QBoxLayout *row : findChildren<QBoxLayout *>()) {
        if (row->direction() != QBoxLayout::LeftToRight)
            continue;
        const QMargins m = row->contentsMargins();
        int panels = 0;
        overhead += m.left() + m.right();
        for (int k = 0; k < row->count(); ++k) {
            QLayoutItem *item = row->itemAt(k);
            // A spacer before the panels pushes them all right, with the spacing after it.
            if (QSpacerItem *spacer = item->spacerItem(); spacer && panels == 0)
                overhead += spacer->sizeHint().width() + std::max(0, row->spacing());
            else if (item->widget() && !item->widget()->isHidden())
                ++panels;
        }
        overhead += std::max(0, row->spacing()) * std::max(0, panels - 1);
    }
    return std::max(0, width() - overhead) * 15.0;
}

double StatusBarControl::panelChromeTwips(int i) const {
    const QLabel *label = panel(i).label;
    // A framed label without an indent of its own indents its text by half an x.
    const int indent =
        label->indent() >= 0 ? label->indent() : QFontMetrics(font()).horizontalAdvance(QLatin1Char('x')) / 2;
    // A pixel more for the glyphs' anti-aliasing at the right end.
    return (2 * label->frameWidth() + 2 * label->margin() + indent + 2) * 15.0;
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
    m_readouts.resize(static_cast<size_t>(m_labels.size()) + 1);
    m_readouts[static_cast<size_t>(indexOfPanel)] = stringValue;
    QString shown = stringValue;
    if (m_bar && indexOfPanel <= m_bar->panelCount()) {
        const auto room = [&] {
            return m_bar->panelWidth(indexOfPanel) - m_bar->panelChromeTwips(indexOfPanel);
        };
        if (m_bar->textWidthTwips(stringValue) > room() && sharePanelsByReadouts()) {
            // The panels changed their widths: every readout is shown again in its own.
            for (int i = 1; i <= std::min(static_cast<int>(m_labels.size()), m_bar->panelCount()); ++i)
                if (i != indexOfPanel)
                    setValue(static_cast<int16_t>(i), m_readouts[static_cast<size_t>(i)]);
        }
        // Only a bar too narrow for its readouts side by side shortens one.
        const int pixels = std::max(0, static_cast<int>(room() / 15.0));
        shown = QFontMetrics(m_bar->font()).elidedText(stringValue, Qt::ElideRight, pixels);
    }
    setValue(indexOfPanel, shown);
}

void ClassStatusBar::showReadouts() {
    ModuleError::Trace t(kObject, QStringLiteral("showReadouts"));
    for (size_t i = 1; i < m_readouts.size(); ++i)
        setReadout(static_cast<int16_t>(i), m_readouts[i]);
}

bool ClassStatusBar::sharePanelsByReadouts() {
    ModuleError::Trace t(kObject, QStringLiteral("sharePanelsByReadouts"));
    if (!m_bar)
        return false;
    const int n = std::min(static_cast<int>(m_labels.size()), m_bar->panelCount());
    std::vector<double> need(static_cast<size_t>(n) + 1, 0.0);
    double total = 0;
    int shown = 0;
    for (int i = 1; i <= n; ++i) {
        if (!m_bar->panelVisible(i))
            continue;
        need[static_cast<size_t>(i)] =
            m_bar->textWidthTwips(m_readouts[static_cast<size_t>(i)]) + m_bar->panelChromeTwips(i);
        total += need[static_cast<size_t>(i)];
        ++shown;
    }
    if (shown == 0 || total > m_bar->panelsWidthTwips())
        return false;
    // Whole pixels, so that the panels' pixel widths add up to no more than the bar's.
    const double extra = std::floor((m_bar->panelsWidthTwips() - total) / shown / 15.0) * 15.0;
    for (int i = 1; i <= n; ++i)
        if (m_bar->panelVisible(i))
            m_bar->setPanelWidth(i, need[static_cast<size_t>(i)] + extra);
    return true;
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
        if (m_bar->textWidthTwips(full) > m_bar->panelWidth(i) - 250)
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
}
