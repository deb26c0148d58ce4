#include "ClassStatusBar.h"

#include "ModuleError.h"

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
        // The room is the one lPrint gives the text: the panel less 250 twips.
        const int room = std::max(0, static_cast<int>((m_bar->panelWidth(indexOfPanel) - 250) / 15.0));
        shown = QFontMetrics(m_bar->font()).elidedText(stringValue, Qt::ElideRight, room);
    }
    setValue(indexOfPanel, shown);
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
    const double w = statusbarControl->widthTwips() / visible;
    for (int i = 1; i <= statusbarControl->panelCount(); ++i)
        statusbarControl->setPanelWidth(i, w);
}
