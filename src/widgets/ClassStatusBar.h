#pragma once
// The status bar of the graphic windows: panels that each show a fixed label
// followed by a changing value ("Frequency: " and the frequency under the
// mouse). When label and value do not all fit, the panels show the values
// alone; readouts too wide for equal panels take the width they need from
// their neighbours, then take a smaller font. Widths are in twips (15 per pixel).

#include <QFont>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QLabel;
class QResizeEvent;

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
    // margins, spacers and the spacing between its items, and the room the
    // last panel's frame takes beyond it.
    double panelsWidthTwips() const;
    // A text's width in twips in the font the panels show their texts in.
    double textWidthTwips(const QString &text) const;
    // What a panel's sunken frame and indent take of its width, in twips: a
    // text shows whole in a panel that much wider than the text.
    double panelChromeTwips(int i) const;

    // A readout: the panel shows its value whole, after its caption only when
    // the two fit with 250 twips to spare. Every readout of the bar is fitted
    // again whenever one changes, the bar is resized or its panels are shared
    // out: readouts too wide for their panels take the width they need from
    // their neighbours, all panels inside the bar; when the values do not fit
    // side by side even so, the readouts take a smaller font (never under 7
    // points); only a bar too narrow for that shortens a value. A plain text
    // (setPanelText) ends the panel's readout.
    void setPanelReadout(int i, const QString &caption, const QString &value);
    // The readouts again, after the panels' widths changed.
    void fitReadouts();
    // The font the panels show their texts in: the bar's, or the smaller one
    // its readouts took.
    QFont panelFont() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Panel {
        QLabel *label = nullptr;
        double width = 1440;
        bool visible = true;
        bool readout = false;
        QString caption, value;
    };
    const Panel &panel(int i) const;
    void setWidthOf(Panel &p, double twips);
    void keepPanelSpacing();
    void showReadout(Panel &p);
    std::vector<Panel> m_panels;
    double m_readoutPoints = 0; // the readouts' smaller font size; 0: the bar's font
};

class ClassStatusBar {
public:
    void initialize(StatusBarControl *statusbarControl, QWidget *formContainer);
    void initializePanel(const QString &panelLabel);
    void setValue(int16_t indexOfPanel, const QString &stringValue);
    // A readout: the panel shows its label with the value when both fit, else
    // the value alone, whole (StatusBarControl::setPanelReadout): only a bar
    // too narrow for its values side by side in the smallest font shortens
    // one, never the label its beginning. The value is kept whole, so that
    // showReadouts fits it again to new widths.
    void setReadout(int16_t indexOfPanel, const QString &stringValue);
    // Every panel as a readout again, empty until its value comes.
    void showReadouts();
    // Equal widths for the panels of the given bar over its width; its
    // readouts are then fitted to them.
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
