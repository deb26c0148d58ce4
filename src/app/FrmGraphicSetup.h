#pragma once
// The display setup of the seismogram windows: window state, trace scaling,
// variable-area fill, clip mode, picks, labels and channels on the X axis. Ok
// stores the choices in the program's settings (in memory: they reach
// "orvano.ini" with its next save); Cancel changes nothing.

#include "ClassString.h"

#include <QDialog>

namespace ModuleOrva {
struct State;
}

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class FrmGraphicSetup : public QDialog {
    Q_OBJECT
public:
    explicit FrmGraphicSetup(QWidget *parent = nullptr);

    void initialize(int language, ModuleOrva::State &state);

    QGroupBox *Frame2;
    QRadioButton *OptWindowmaximized;
    QRadioButton *OptWindownormal;
    QGroupBox *Frame1;
    QRadioButton *OptBlackareanone;
    QRadioButton *OptBlackareapositive;
    QRadioButton *OptBlackareanegative;
    QGroupBox *Frame3;
    QCheckBox *ChkCutmode;
    QCheckBox *ChkShowPick;
    QCheckBox *ChkEtichette;
    QRadioButton *OptDrawmaximized;
    QRadioButton *OptDrawnormal;
    QCheckBox *ChkCanaliSuAsseX;
    QPushButton *CmdOk;
    QPushButton *CmdAnnulla;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void CmdOk_Click();

private:
    void Form_Load();
    void SetLingua();

    ModuleOrva::State *m_state = nullptr;
    ClassString m_string;
    QButtonGroup *m_blackArea;
    bool m_loaded = false;
};
