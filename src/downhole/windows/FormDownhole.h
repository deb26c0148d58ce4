#pragma once
// The classic downhole survey window: the survey's shot records in a list, the
// depth controls, recording shot after shot depth by depth ("Start Work",
// "Next Depth"), the record commands (Add, Modify, Remove, Show, Check) and the
// processing into the P, S-right, S-left and combined shear recordings, shown
// side by side in the seismogram workspace.
//
// There is one window object per run (instance()). The main window sets
// `nomefile`, calls initialize and showModal; closing the window keeps the
// shot type and depth values remembered by the last "Start Work" (and the
// depth by the check) for the next opening, whatever survey it opens.
// Processing hides the window while its results are shown; it comes back
// when the workspace closes.
//
// Shots are recorded into the survey file's folder, where every reader looks
// for them. The survey file, its records, the check, the shot commands, the
// processing and the result recordings are handled by the headless
// ClassicSurvey, ClassicSurveyCommands, DepthControls, ClassicProcessing and
// DownholeResults; this window wires them to its controls.
//
// Replaceable for tests (hooks()): the acquisition (as the stacking window's),
// the seismogram viewer that shows a recording and gives back the horizontal
// channel, and the showing of the results.

#include "ClassString.h"
#include "ClassText.h"
#include "ClassicProcessing.h"
#include "DepthControls.h"
#include "ModuleAcquisition.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class ClassCommunication;
class ClassConfiguration;
class ClassFileOrvano;
class ClassSystem;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QScrollBar;

class FormDownhole : public QDialog {
    Q_OBJECT
public:
    static FormDownhole &instance();
    explicit FormDownhole(QWidget *parent = nullptr);
    ~FormDownhole() override;

    // The clone of the main window's configuration, the work folder, the
    // language, the boosters flag, and the program's instrument and link.
    void initialize(std::unique_ptr<ClassConfiguration> configuration, const QString &folder, int language,
                    bool areBoostersEnabled, ClassSystem *system = nullptr,
                    ClassCommunication *communication = nullptr);
    QString nomefile;
    // Shows the window modally over the owner; returns when it has been closed
    // or hidden by the processing.
    void showModal(QWidget *owner = nullptr);

    // ---- What tests replace --------------------------------------------------------
    // Each left empty is the program's own: the acquisition sequence, the
    // stand-alone seismogram viewer, the seismogram workspace.
    struct Hooks {
        ModuleAcquisition::Acquisition acquisition;
        // Shows a recording modally; returns the horizontal channel chosen (0 none).
        std::function<int(const QString &fileName, int horizontalChannel, bool chooseChannel,
                          const QString &workFolder, int language)>
            viewer;
        // Shows the results (full names) in the seismogram workspace; returns the
        // workspace window, whose destruction brings the survey window back
        // (null: nothing shown).
        std::function<QWidget *(const QStringList &names, const QString &workFolder, int language)>
            showResults;
    };
    static Hooks &hooks();

    // ---- Public procedures ------------------------------------------------------
    void CaricaLista();
    bool Check();
    bool BattutaSuccessiva();

    // ---- What tests read -----------------------------------------------------------
    ClassConfiguration *configuration() const { return m_configuration.get(); }
    const DepthControls &depthControls() const { return m_depth; }
    int language() const { return m_language.lingua(); }

    // ---- Controls ------------------------------------------------------------------
    QPushButton *CommandAggiungi, *CommandModifica, *CommandElimina, *CommandVisualizza, *CommandControlla,
        *CommandContinua, *CommandNext, *CommandElabora, *CommandInterrompi, *CommandIncrementa,
        *CommandDecrementa, *CmdImpostaMassimo;
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLabel *Label1, *Label2, *Label3;
    QLineEdit *TxtMassima, *TxtPasso, *TxtCorrente;
    QScrollBar *VScrollMassima, *VScrollPasso, *VScrollCorrente;
    QRadioButton *OptionDownTop, *OptionTopDown, *OptionP, *OptionDestro, *OptionSinistro,
        *OptionElaborazioneInverteSomma, *OptionElaborazioneSovrapposti;
    QListWidget *List1, *List2;

public slots:
    void CommandAggiungi_Click();
    void CommandModifica_Click();
    void CommandElimina_Click();
    void CommandVisualizza_Click();
    void CommandControlla_Click();
    void CommandContinua_Click();
    void CommandNext_Click();
    void CommandElabora_Click();
    void CommandInterrompi_Click();
    void CommandIncrementa_Click();
    void CommandDecrementa_Click();
    void CmdImpostaMassimo_Click();
    void List2_DblClick(QListWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void SetLanguage();
    void showDepths();
    void showDepth(DepthControls::Value value);
    bool validateBox(QLineEdit *box);
    bool validatePending();
    bool isCompatibleWithSurvey();
    QString selectedShot() const;
    QRadioButton *shotOption() const;
    void showItem(QListWidgetItem *item);
    void process();
    ClassicProcessing processing();
    // Unloads the controls' state: the next showing or hiding loads it afresh.
    void unload();

    ClassString m_language;
    std::unique_ptr<ClassConfiguration> m_configuration;
    QString m_workFolder;
    bool m_boosters = false;
    ClassSystem *m_system = nullptr;
    ClassCommunication *m_communication = nullptr;
    DepthControls m_depth;
    TextBoxCollection m_textBoxes;
    bool m_loaded = false;
    bool m_validating = false;
    // Set while processing hides the window for its results: it stays loaded.
    bool m_keepLoaded = false;

    // Remembered for the next opening in this run, whatever survey it opens.
    QString m_rememberedShot, m_rememberedCurrent, m_rememberedMaximum, m_rememberedStep;
};
