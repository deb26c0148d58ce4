#pragma once
// The deconvolution parameters dialog: the autocorrelation of every channel on
// the left, their stack on the right, where the user picks the prediction lag
// ("Pick select", or "Pick for spiking" for one sample); the prewhitening noise
// and the window and filter lengths in milliseconds. Continue (or Enter) checks
// the values and closes with doContinue(); Break (or Esc) closes without.
// The four results are set however the dialog closes.

#include "ClassControls.h"
#include "ClassGraphicObject.h"
#include "ClassString.h"
#include "ClassText.h"

#include <QDialog>
#include <memory>

class ClassFileOrvano;
class ClassOrvanoGraphic;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UserSismogram;

class FormCorrelation : public QDialog {
    Q_OBJECT
public:
    explicit FormCorrelation(QWidget *parent = nullptr);
    ~FormCorrelation() override;

    // The autocorrelations, the caller's view (copied), the stacked
    // autocorrelation (its channel 1 pick is the lag, which the dialog edits)
    // and the language. Call before showing.
    void initialize(ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic &graphicOrvano,
                    ClassFileOrvano *fileOrvanoStacked, int language);

    double noise() const { return m_noise; }
    double lag() const { return m_lag; }
    double filterLength() const { return m_filterLength; }
    double windowLength() const { return m_windowLength; }
    bool doContinue() const { return m_doContinue; }

    QLabel *lblNoise;
    QComboBox *cboNoise;
    QLabel *Label3;
    QLineEdit *txtWindowLength;
    QLabel *Label2;
    QLineEdit *txtFilterLength;
    QLabel *Label1;
    QLabel *lblLag;
    UserSismogram *UserSismogram1;
    UserSismogram *UserSismogramStacked;
    QPushButton *cmdBreak;
    QPushButton *cmdContinue;

public slots:
    void cmdContinue_Click();
    void cmdBreak_Click();
    // Entry 1 "Pick select" (the sample under the point), 2 "Pick for spiking"
    // (sample 1) of the stacked panel's channel menu.
    void UserSismogramStacked_menuClick(int menuIndex, double graphicX, double graphicY, double pictureWidth,
                                        double pictureHeight);
    void updateLagLabel();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void Form_Load();
    // Lays the controls out for the window's size and redraws both panels.
    void Form_Resize();
    void setLanguage();

    ClassFileOrvano *m_file = nullptr;
    ClassFileOrvano *m_stacked = nullptr;
    std::unique_ptr<ClassOrvanoGraphic> m_view;
    std::unique_ptr<ClassOrvanoGraphic> m_viewStacked;
    std::shared_ptr<GraphicObjectCollection> m_marks;
    std::shared_ptr<GraphicObjectCollection> m_marksStacked;
    ClassString m_language;
    ClassControls m_layout;
    TextBoxCollection m_textBoxes;
    bool m_loaded = false;
    double m_noise = 0, m_lag = 0, m_filterLength = 0, m_windowLength = 0;
    bool m_doContinue = false;
};
