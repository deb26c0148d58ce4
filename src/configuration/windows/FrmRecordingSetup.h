#pragma once
// The recording setup dialog: automatic gain mode, number of sequential
// recordings, DC removal and the digital filters of a configuration. It edits
// the caller's configuration itself, and only when the user presses Ok.

#include "ClassString.h"

#include <QDialog>

class ClassConfiguration;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class FrmRecordingSetup : public QDialog {
    Q_OBJECT
public:
    explicit FrmRecordingSetup(QWidget *parent = nullptr);

    void initialize(ClassConfiguration *configuration, int language);
    // The configuration given to initialize; after Ok it holds the new settings.
    ClassConfiguration *configuration() const { return m_configuration; }

    QGroupBox *FrameAutomaticGain;
    QRadioButton *OptAutomaticGainNone;
    QRadioButton *OptAutomaticGainRefraction;
    QRadioButton *OptAutomaticGainMasw;
    QLabel *LabelSamplingNumber;
    QLineEdit *TxtSamplingNumber;
    // The spin arrows beside the count: range -1 to 1, at rest on 0.
    QScrollBar *HScrollSamplingNumber;
    QGroupBox *FrameFilters;
    QCheckBox *ChkAutoOffset;
    QCheckBox *ChkApplyFilters;
    QCheckBox *ChkZeroPhase;
    QCheckBox *chkPassaBasso;
    QLabel *Label;
    QLineEdit *TxtLPFilter;
    QLabel *Label2;
    QLineEdit *TxtLPOrder;
    QCheckBox *chkPassaAlto;
    QLabel *Label3;
    QLineEdit *TxtHPFilter;
    QLabel *Label4;
    QLineEdit *TxtHPOrder;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void cmdOk_Click();
    void HScrollSamplingNumber_Change(int value);

private:
    void Form_Load();
    void SetLingua();
    void ImpostaAbilitazioniControlliFiltri();
    void ImpostaAbilitazioniTestiFiltroAlto();
    void ImpostaAbilitazioniTestiFiltroBasso();

    ClassConfiguration *m_configuration = nullptr;
    ClassString m_string;
    bool m_loaded = false;
};
