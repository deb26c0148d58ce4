#pragma once
// The modal set-up of the velocity spectrum: mode, absolute values, window
// time, lowest, highest and step velocity, time step, each chosen from a fixed
// list (times in ms here, seconds in the settings). It edits the settings object
// it is given, and only on a valid Apply; Cancel, Esc and the close box leave
// it untouched. Apply with equal lowest and highest velocities is refused with
// a warning and the dialog stays open.
//
// A stored value that has no item in its list leaves that list without a
// selection; Apply then keeps the stored value for it (the mode list alone
// gives "Simply" when nothing is chosen).

#include <QDialog>

class ClassVelocitySpectraParameters;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class FrmVelocitySpectraSetup : public QDialog {
    Q_OBJECT

public:
    explicit FrmVelocitySpectraSetup(QWidget *parent = nullptr);

    // The object to edit (kept by reference) and the language (0 English, 1
    // Italian); before the dialog is shown.
    void initialize(ClassVelocitySpectraParameters &velocitySpectraSetup, int language);
    // True after a valid Apply.
    bool doApply() const { return m_doApply; }

    QComboBox *cboMode = nullptr, *cboWindowTime = nullptr, *cboLowestVelocity = nullptr,
              *cboHighestVelocity = nullptr, *cboStepVelocity = nullptr, *cboTimeStep = nullptr;
    QCheckBox *chkAbsValue = nullptr;
    QLabel *lblMode = nullptr, *lblWindowTime = nullptr, *lblLowestVelocity = nullptr,
           *lblHighestVelocity = nullptr, *lblStepVelocity = nullptr, *Label1 = nullptr;
    QPushButton *cmdApply = nullptr, *cmdCancel = nullptr;

private:
    void Form_Load();
    void setLanguage();
    void cmdApply_Click();

    ClassVelocitySpectraParameters *m_setup = nullptr;
    int m_language = 0;
    bool m_doApply = false;
};
