#pragma once
// The main window: connection and instrument health, the named configurations
// and the work folder, the sampling setup, recording options, and the channel
// and shot grids of the current configuration.

#include "ClassText.h"
#include "MainWindowLayout.h"
#include "ModuleGauges.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <array>
#include <memory>

class ApplicationHvPort;
class ClassCommunication;
class ClassConfiguration;
class ClassGrid;
class ClassString;
class ClassSystem;
class FormReflection;
class classReflection;
class PictureBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSerialPort;
class FlexGrid;
class QTcpSocket;
class QTimer;
class QAction;
class QMenu;
class ShapeControl;
class classForm;

namespace ModuleOrva {
struct State;
}

// What sets one form of the main window apart from the other. The product's
// window has the standard description; the alternative shell's window
// (FormMain2) leaves the health display to its status window.
struct MainWindowVariant {
    // The window's name: its object name, its position file and the sender it
    // gives the seismogram workspace.
    QString name = QStringLiteral("FormMain");
    // Battery gauge, booster lamps, the 15 s health poll with its deactivation
    // handling, and the link's health events.
    bool healthDisplay = true;
    // Add gives the new channel the gain of the last enabled channel (else row 0).
    bool addTakesLastEnabledGain = false;
    // Closing ends the program through the application object of the shell.
    bool endsThroughApplication = false;
};

class FormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMain(ModuleOrva::State &state, QWidget *parent = nullptr);
    FormMain(ModuleOrva::State &state, const MainWindowVariant &variant, QWidget *parent = nullptr);
    ~FormMain() override;

    // Sets the window's language (0 English, 1 Italian) before it is loaded.
    void initialize(int language);
    // Loads the window (also done by the first show).
    void Form_Load();
    bool isLoaded() const { return m_loaded; }

    const MainWindowVariant &variant() const { return m_variant; }
    ClassConfiguration &configuration() { return *lConfiguration; }
    int language() const;
    QString workFolder() const;
    int hideDisabledChannels() const;
    QString configurationName() const;

    // Controls, named as the operator's manual names them (tests drive them).
    // Without the health display the gauge, lamps, their labels and TmrMaster are null.
    QGroupBox *fraCommunication, *fraWorkFolder, *fraSamplingSetup, *fraRecording, *fraChannelSetup;
    QPushButton *cmdConnect, *cmdDisconnect, *cmdHealthSystem;
    ShapeControl *ShapeC = nullptr;
    std::array<ShapeControl *, 5> Shape2{};
    std::array<ShapeControl *, 8> shpBooster{};
    QLabel *Label14 = nullptr, *lblTensione = nullptr, *lblBooster1 = nullptr, *lblBooster8 = nullptr;
    QCheckBox *chkPowerBoosters;
    QLineEdit *TextWorksFolder;
    QPushButton *CmdChange, *CmdSave;
    QLabel *Label7, *Label3, *Label1, *lblSeconds, *lblHz, *LblFiltri, *LblSamplingMemory;
    QComboBox *CboGainconfiguration, *CboLen, *CboSps, *CboPeriod;
    QPushButton *CmdNuovaconfigurazione, *CommandSalvaconNome, *cmdDeleteConfig, *cmdRenameConfig;
    QPushButton *CmdPresetMicrotremor, *CmdPresetMASW, *CmdPresetRefraction, *CmdPresetReflection;
    PictureBox *graMemory;
    QPushButton *CmdRecordingOptions;
    QPushButton *CmdAuto, *CmdAutostacking, *CmdVisual;
    QCheckBox *ChkStartfrompc, *ChkNoiseMonitor;
    QLabel *Label10, *Label6;
    QLineEdit *TxtLabel;
    QPlainTextEdit *TxtNote;
    QPushButton *CmdAggiungi, *CmdElimina;
    QLabel *Label2, *lblCanali;
    QCheckBox *ChkNascondiCanaliDisabilitati;
    FlexGrid *grdBattuta, *grdCanali;
    QTimer *TmrMaster = nullptr;
    QMenu *mnuSetup, *mnuTools, *mnuDownhole, *mnuReflection, *mnuHv, *mnuCommand, *mnuAbout;
    QAction *mnuDownholeNuovo, *mnuDownholeApri, *mnuReflectionNew, *mnuReflectionOpen, *mnuHvNew;
    QAction *mnuCommandStart, *mnuCommandStacking, *mnuCommandSeismogram, *mnuPolling;
    QAction *mnuSetupfile, *mnuSetupInstrument, *mnuSetupWaveformdisplay, *mnuSetupProgramLanguage,
        *mnuSetupRecording, *mnuAboutUpload, *mnuDiagnostic, *mnuAboutAbout;

    ClassGrid *gridChannels() const { return m_gridChannels.get(); }
    ClassGrid *gridShot() const { return m_gridShot.get(); }

    // Window procedures.
    void recognizeSystem();
    void updateHealthSystem();
    void resetCommunicationControls();
    void updateConfigurationsList();
    void CaricaLavoro();
    void carica_parametri();
    bool configurazioneEsiste(const QString &name, int mode);
    void updateLabelNumberOfChannels();
    void updateGraMemory(double sps, double samplingLen);
    void changePresetParameters(const QString &len, const QString &sps, int gain, bool startFromPc,
                                const QString &presetName);
    void initializeChannelsGrid();
    void updateChannelsGrid();
    void AggiornaGrdBattuta();
    void impostaGuadagni(int gain);
    void modifyChannelByGrid(int channelId, int column);
    void modifyShotByGrid(int column);
    // The name of a reflection survey's stacked result: the name without its
    // extension, then "_CMPSt .orv".
    static QString modifyFileNameForCmpStackingFile(const QString &fileName);
    // The names of a new reflection survey at a moment: the survey file and its
    // result recording, both in the work folder.
    QPair<QString, QString> newReflectionSurveyNames(const QDateTime &moment) const;

public slots:
    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void cmdHealthSystem_Click();
    void chkPowerBoosters_Click();
    void TmrMaster_Timer();
    void CboGainconfiguration_Click();
    void CmdNuovaconfigurazione_Click();
    void cmdRenameConfig_Click();
    void cmdDeleteConfig_Click();
    void cmdSave_Click();
    void CommandSalvaconNome_Click();
    void cmdChange_Click();
    void cboSps_Click();
    void CboLen_Click();
    void CboPeriod_Click();
    void ChkStartfrompc_Click();
    void ChkNoiseMonitor_Click();
    void TxtLabel_Change();
    void TxtNote_Validate();
    void CmdRecordingOptions_Click();
    void ChkNascondiCanaliDisabilitati_Click();
    void CmdAggiungi_Click();
    void CmdElimina_Click();
    void gridChannels_modifyCell(int fromRow, int toRow, int column);
    void gridShot_modifyCell(int fromRow, int toRow, int column);
    void mnuSetupfile_Click();
    void mnuSetupInstrument_Click();
    void mnuSetupWaveformdisplay_Click();
    void mnuSetupProgramLanguage_Click();
    void mnuSetupRecording_Click();
    void mnuAboutUpload_Click();
    void mnuDiagnostic_Click();
    void mnuAboutAbout_Click();
    void CmdAuto_Click();
    void CmdAutostacking_Click();
    void CmdVisual_Click();
    void mnuDownholeNuovo_Click();
    // The classic survey window on a survey file, with a copy of the configuration.
    void openClassicDownhole(const QString &surveyFile);
    void mnuDownholeApri_Click();
    void mnuReflectionNew_Click();
    void mnuReflectionOpen_Click();
    void mnuHvNew_Click();
    void mnuCommandStart_Click();
    void mnuCommandStacking_Click();
    void mnuCommandSeismogram_Click();
    void mnuPolling_Click();

    // Link, system and configuration events.
    void lCommunication_masterVersionChanged(int communicationResult, const QString &answer);
    void lCommunication_masterHealthChanged(int communicationResult, const QString &answer,
                                            const QString &internalVoltage, const QString &temperature);
    void lCommunication_boosterHealthChanged(int communicationResult, int id, const QString &answer,
                                             const QString &temperature, const QString &voltage);
    void lCommunication_boosterVersionChanged(int communicationResult, int id, const QString &answer);
    void lCommunication_connectionLost();
    void lSystem_disconnected();
    void lSystem_systemChanged();
    void lConfiguration_spsChanged(int32_t sps);
    void lConfiguration_samplingLenChanged(double samplingLen);
    void lConfiguration_startFromPcChanged(bool value);
    void lConfiguration_noiseMonitorChanged(bool value);
    void lConfiguration_memoLabelChanged(const QString &value);
    void lConfiguration_noteChanged(const QString &value);
    void lConfiguration_filtersChanged(bool filters, bool highPass, bool lowPass);
    void lConfiguration_shotCoordinateChanged(const QString &x, const QString &y, const QString &z);
    void lConfiguration_numberOfChannelsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openReflectionSurvey(std::unique_ptr<classReflection> survey);
    void buildControls();
    void buildHealthDisplay();
    void buildMenus();
    MainWindowLayout::Shown shown() const;
    void layOutForClientArea();
    void SetLingua();
    void Form_Activate();
    void Form_Deactivate();
    void Form_Unload();
    void saveSettings();
    void saveConfiguration(bool ask);
    void keyOfChannelGrid(int key);

    ModuleOrva::State &m_state;
    const MainWindowVariant m_variant;
    ClassCommunication *lCommunication = nullptr;
    ClassSystem *lSystem = nullptr;
    std::unique_ptr<ClassConfiguration> lConfiguration;
    std::unique_ptr<ApplicationHvPort> m_hvPort;
    // The reflection survey window while it is open (it deletes itself on closing).
    QPointer<FormReflection> m_reflectionWindow;
    std::unique_ptr<ClassString> m_language;
    std::unique_ptr<MainWindowLayout> m_layout;
    std::unique_ptr<classForm> m_position;
    std::unique_ptr<ClassGrid> m_gridChannels;
    std::unique_ptr<ClassGrid> m_gridShot;
    TextBoxCollection textBoxes;
    QSerialPort *comBoard = nullptr;
    QTcpSocket *WinsockMaster = nullptr;
    bool controlEventsEnabled = false;
    bool channelEventsEnabled = false;
    bool m_loaded = false;
    bool m_loadStarted = false;
    bool m_unloaded = false;
    int initialWidth = 0;
    int initialHeight = 0;
    QColor connectBackColor;
    QColor disconnectBackColor;
};
