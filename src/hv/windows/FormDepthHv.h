#pragma once
// One H/V curve as a narrow vertical strip: frequency downward on a logarithmic
// scale, the H/V amplitude ("module") across, frequency labels in a column at
// its left, a status bar reading frequency and module under the mouse, and five
// buttons that move or stretch the band of the strip in which the curve lies.
// Caption "Form4", English only.
//
// The window creates neither its chart nor its label column: the caller gives
// both (setHvSpectra, setFrequencyLabels) before showing it. Without a chart the
// strip is only cleared and the mouse reads nothing; without labels the label
// column stays empty.

#include <QPointer>
#include <QWidget>
#include <memory>

class ClassGraphic;
class ClassLabels;
class ClassStatusBar;
class PictureBox;
class QLabel;
class QPushButton;
class StatusBarControl;

class FormDepthHv : public QWidget {
    Q_OBJECT
public:
    explicit FormDepthHv(QWidget *parent = nullptr);
    ~FormDepthHv() override;

    // The curve: x the H/V amplitude, y the base-10 logarithm of the frequency.
    void setHvSpectra(ClassGraphic *chart);
    // Labels bound to pctFrequencyLabels.
    void setFrequencyLabels(ClassLabels *labels);

    double topBorder() const { return m_topBorder; }
    double bottomBorder() const { return m_bottomBorder; }

    PictureBox *pctFrequencyLabels;
    PictureBox *pctHV;
    StatusBarControl *sbrHv;
    QPushButton *cmdMoveUp;
    QPushButton *cmdIncrease;
    QPushButton *cmdDecrease;
    QPushButton *cmdMoveDown;
    QPushButton *cmdNormal;
    QLabel *lblHv;

    void setHVBorderAsFull();
    void increaseHVBorder();
    void decreaseHVBorder();
    void moveUpHvBorder();
    void moveDownHvBorder();
    void updateHvPanel(double module, double frequency);
    void drawHvsr(PictureBox *picture);
    // The chart's values under a picture point; false outside the picture or
    // without a chart.
    bool getClassGraphicXYFromPicturebox(PictureBox *picture, ClassGraphic *chart, double graphicX,
                                         double graphicY, double &valueX, double &valueY) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void pctHV_MouseMove(int button, int shift, double x, double y);
    void hvSpectra_valueScaleChanged(double valueX1, double valueX2, double valueY1, double valueY2);
    void frequencyLabels_scaleChanged();

private:
    void bandChanged();

    QPointer<ClassGraphic> m_hvSpectra;
    QPointer<ClassLabels> m_frequencyLabels;
    std::unique_ptr<ClassStatusBar> m_statusBar;
    double m_topBorder = 0.0;
    double m_bottomBorder = 0.0;
};
