#pragma once
// The "Instrument setup" dialog: how the program reaches the instrument (serial
// port 1 to 16 or TCP/IP with host and port), the automatic port search, the
// head-unit buzzer and the PC sound of the arm event, and a few service commands:
// program a channel module's or a booster's ID, change a module's ID, the offset
// calibration, and the help on the COM port. OK stores the link settings in the
// link and the others in the program's settings, and saves the settings file.

#include "ClassString.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class ClassCommunication;
class ClassSystem;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;

// The program-wide settings the dialog shows and writes back on OK.
struct InstrumentSettings {
    int headUnitArmBuzzer = 1;  // 0 or 1
    int soundOfThePc = 0;       // 0 none, 1 beep, 2 wave file
    QString audioFile;          // the wave file, may be empty
    int automaticComSearch = 1; // 0 or 1
};

// What the dialog works on; the program fills it from its state.
struct InstrumentSetupContext {
    ClassCommunication *communication = nullptr;
    ClassSystem *system = nullptr;
    InstrumentSettings settings;
    // The main window's serial port: closed on OK so that the link opens the
    // chosen port at its next command.
    QSerialPort *serialControl = nullptr;
    // Stores the settings (and the link's, read from the link) and saves the
    // settings files; gives back the paths that could not be written (none when
    // every file was).
    std::function<QStringList(const InstrumentSettings &)> saveSettings;
    // The offset calibration of the channel modules; returns its result code.
    std::function<int32_t()> calibrateOffset;
};

class FormSetupInstrument : public QDialog {
    Q_OBJECT
public:
    explicit FormSetupInstrument(QWidget *parent = nullptr);

    void initialize(int language, InstrumentSetupContext context);

    // The settings as OK stored them (the ones given until then).
    const InstrumentSettings &settings() const { return m_context.settings; }
    // The wave file the dialog holds (written back only on OK).
    QString waveFile() const { return m_waveFile; }

    QGroupBox *Frame1;
    QLabel *Label5;
    QComboBox *CboSerial;
    QGroupBox *FrameTcpIp;
    QLabel *Label2;
    QLineEdit *TxtIp;
    QLabel *Label3;
    QLineEdit *TxtPort;
    QPushButton *CmdDefault;
    QCheckBox *ChkRicercaAutomatica;
    QGroupBox *Frame2;
    QLabel *Label1;
    QPushButton *CmdSetID;
    QPushButton *CmdChangeID;
    QPushButton *cmdAutoOffset;
    QGroupBox *Frame3;
    QCheckBox *ChkBeepEnabled;
    QLabel *Label4;
    QComboBox *CboSuono;
    QPushButton *CmdSelezioneFile;
    QPushButton *CmdProva;
    QPushButton *CmdStop;
    QGroupBox *Frame4;
    QLabel *Label6;
    QPushButton *cmdSetBoosterId;
    QPushButton *CmdHelp;
    QPushButton *CmdOk;
    QPushButton *CmdAnnulla;

public slots:
    void CboSerial_Click();
    void CmdDefault_Click();
    void CmdSelezioneFile_Click();
    void CmdProva_Click();
    void CmdStop_Click();
    void CmdSetID_Click();
    void cmdSetBoosterId_Click();
    void CmdChangeID_Click();
    void CmdHelp_Click();
    void cmdAutoOffset_Click();
    void CmdOk_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLanguage();

    ClassString m_string;
    InstrumentSetupContext m_context;
    QString m_waveFile;
    bool m_loaded = false;
};
