#pragma once
// The status bar of the graphic windows: panels that each show a fixed label
// followed by a changing value ("Frequency: " and the frequency under the
// mouse). When label and value do not all fit, the panels show the values
// alone; readouts too wide for equal panels take the width they need from
// their neighbours. Widths are in twips (15 per pixel).

#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QLabel;

// A status bar with numbered panels (from 1), each with a text, a tool tip, a
// width in twips and a visibility.
class StatusBarControl : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBarControl(QWidget *parent = nullptr);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    void clearPanels();
    int addPanel(); // returns the new panel's number
    QString panelText(int i) const;
    void setPanelText(int i, const QString &text);
    QString panelToolTip(int i) const;
    void setPanelToolTip(int i, const QString &text);
    double panelWidth(int i) const;
    void setPanelWidth(int i, double twips);
    bool panelVisible(int i) const;
    void setPanelVisible(int i, bool visible);
    double widthTwips() const { return width() * 15.0; }
    // The part of the width the panels can share: the bar less its layout's
    // margins, spacers and the spacing between its items.
    double panelsWidthTwips() const;
    // A text's width in twips in the bar's font.
    double textWidthTwips(const QString &text) const;
    // What a panel's sunken frame and indent take of its width, in twips: a
    // text shows whole in a panel that much wider than the text.
    double panelChromeTwips(int i) const;

private:
    struct Panel {
        QLabel *label = nullptr;
        double width = 1440;
        bool visible = true;
    };
    const Panel &panel(int i) const;
    std::vector<Panel> m_panels;
};

class ClassStatusBar {
public:
    void initialize(StatusBarControl *statusbarControl, QWidget *formContainer);
    void initializePanel(const QString &panelLabel);
    void setValue(int16_t indexOfPanel, const QString &stringValue);
    // A readout: the panel shows its label with the value when both fit, else
    // the value alone, and a value too long even for that loses its end, never
    // the label its beginning. The value is kept whole, so that showReadouts
    // fits it again to new widths.
    void setReadout(int16_t indexOfPanel, const QString &stringValue);
    // Every readout again, after the panels changed their widths.
    void showReadouts();
    // Shares the bar's width among its panels by what their readouts need,
    // when a readout is wider than its panel and the bar holds them all:
    // each panel gets its readout's width, and the rest goes equally to all.
    // False when the bar is too narrow for the readouts side by side.
    bool sharePanelsByReadouts();
    // Equal widths for the panels of the given bar over its width.
    void resizePanelsOfStatusBar(StatusBarControl *statusbarControl);

    int numberOfPanels() const { return static_cast<int>(m_labels.size()); }

private:
    void lPrint(int indexOfPanel);

    QPointer<StatusBarControl> m_bar;
    QPointer<QWidget> m_form;
    QStringList m_labels;
    std::vector<QString> m_values;
    std::vector<QString> m_readouts; // whole, from 1; 0 unused
};
