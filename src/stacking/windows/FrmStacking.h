#pragma once
// The stacking window: a list of recordings of one shot point, their sum or
// average channel by channel, and two seismogram views side by side, the
// recording chosen in the list ("Original") and the stack ("Processed"), both
// drawn through one view model. Opened with an instrument it also records shots
// and adds each one to the stack as it arrives ("Start recording").
//
// The two callers open it through one call each, which prepares a new view
// model from the display settings, initialises the window, shows it modally
// and returns once it has closed:
//  - the main window's "F2 - Stacking": openFromMainWindow, with the work
//    folder, the live configuration, system model and link (so that it can
//    record shots);
//  - the file manager's "... stacking": openFromFileManager, with the folder
//    of its list and the chosen files, without configuration, model or link
//    (so that it cannot record); it returns the results saved (newFile).
//
// There is one window object per run (instance()); closing it destroys its
// controls, the recordings and the stack, and keeps its own fields: the "Show
// label" and "Measure to show" choices and newFile stay as the user left them.
// A caller that uses initialize and showModal itself keeps the view model, which
// must outlive the modal show.
//
// What the program may wire at start in hooks() (until then a stand-in is used):
//  - fileChooser: "Add" opens the file-management window over the folder
//    (stand-in: the Open dialog of the dialog service, recordings only);
//  - removedFileDialog: what "Remove" asks about the file on disk
//    (stand-in: the file is left where it is).
// The record-and-stack loop records through the acquisition sequence;
// hooks().acquisition replaces it (tests).

#include "ClassString.h"
#include "FileManagementSettings.h"
#include "ModuleAcquisition.h"
#include "StackingList.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClassCommunication;
class ClassConfiguration;
class ClassControls;
class ClassFileOrvano;
class ClassGrid;
class ClassLabels;
class ClassOrvanoGraphic;
class ClassSystem;
class FlexGrid;
class PictureBox;
class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class StackingView;

class FrmStacking : public QDialog {
    Q_OBJECT
public:
    explicit FrmStacking(QWidget *parent = nullptr);
    ~FrmStacking() override;

    // The program's one stacking window, made at its first use and destroyed
    // with the application.
    static FrmStacking &instance();

    // The program-wide display settings a new view model starts from (the grid is
    // always shown).
    struct DisplaySettings {
        bool channelsOnXAxis = true;
        bool rangeByChannel = true; // "Trace maximum"; false: "Global maximum"
        bool cutMode = false;
        int16_t blackArea = 0; // 0 no fill, 1 positive, -1 negative half-waves
    };
    // "F2 - Stacking": no files, the live objects; records shots. Returns once the
    // window has closed.
    static void openFromMainWindow(QWidget *owner, const DisplaySettings &display, const QString &workFolder,
                                   ClassConfiguration &configuration, ClassSystem &system,
                                   ClassCommunication &communication, bool areBoostersEnabled,
                                   int16_t language);
    // "... stacking" of the file manager: the files (full names joined by CR LF,
    // possibly none) in the folder of its list; cannot record. Returns, once the
    // window has closed, the full names of the results saved, joined by CR LF.
    static QString openFromFileManager(QWidget *owner, const DisplaySettings &display, const QString &folder,
                                       const QString &filesToAdd, bool areBoostersEnabled, int16_t language);
    // The same with the file manager's display settings and boosters switch.
    static QString openFromFileManager(QWidget *owner, const QString &folder, const QString &filesToAdd,
                                       const FileManagementSettings::Values &settings, int16_t language);

    // ---- Public members ----------------------------------------------------------
    void setLabelsViewing(bool labelsViewing) { m_labelsViewing = labelsViewing; }
    QString newFile() const { return m_list.newFile(); }
    // Takes the arguments, loads the window and adds the files (each tested
    // against the first; all of them stacked and the last one shown). Does not
    // show the window. The objects given must outlive the modal show.
    void initialize(ClassOrvanoGraphic *graphicOrvano, const QString &folder,
                    ClassConfiguration *configuration, ClassSystem *system, ClassCommunication *communication,
                    const QString &filesToAdd, bool areBoostersEnabled, int16_t language);
    // Shows the window modally, centred on the owner, and returns when it has
    // closed.
    void showModal(QWidget *owner = nullptr);

    // ---- What the program wires (hooks(); tests too) -------------------------------
    struct Hooks {
        // The recordings to add, full names joined by CR LF, or empty text.
        std::function<QString(const QString &folder, int16_t language)> fileChooser;
        // Asks what to do with a recording taken off the list, and does it.
        std::function<void(const QString &fileName, int16_t language)> removedFileDialog;
        // One acquisition, with the arguments of the acquisition sequence (empty:
        // the acquisition sequence itself).
        ModuleAcquisition::Acquisition acquisition;
    };
    static Hooks &hooks();
    // How a popup menu is shown: by default modally at the pointer; tests pick an
    // entry instead.
    using PopupPresenter = std::function<void(QMenu *menu)>;
    void setPopupPresenter(PopupPresenter presenter) { m_popup = std::move(presenter); }

    // ---- What tests read ------------------------------------------------------------
    bool isLoaded() const { return m_body != nullptr; }
    bool labelsViewing() const { return m_labelsViewing; }
    int16_t measureToShow() const { return m_measureToShow; }
    const StackingList &stackingList() const { return m_list; }
    ClassFileOrvano *originalRecording() const { return lFileOrvanoOriginal.get(); }
    ClassFileOrvano *processedRecording() const { return m_list.processed(); }
    StackingView *viewOriginal() const { return m_original; }
    StackingView *viewProcessed() const { return m_processed; }
    // The twelve label sets, in the order time, channel, coordinate; within each
    // "Original" X, "Original" Y, "Processed" X, "Processed" Y.
    std::vector<ClassLabels *> labelSets() const;
    QPointF popupPoint() const { return QPointF(popupPointX, popupPointY); }

    // ---- Controls (null while the window is not loaded) ------------------------------
    QWidget *pctStacking = nullptr;
    QPushButton *cmdAddStackingFile = nullptr;
    QPushButton *cmdRemoveStackingFile = nullptr;
    QRadioButton *optAverage = nullptr;
    QRadioButton *optSum = nullptr;
    FlexGrid *grdStackingFiles = nullptr;
    QPushButton *cmdResumeStacking = nullptr;
    QPushButton *cmdSave = nullptr;
    QGroupBox *fraOriginal = nullptr;
    QGroupBox *fraProcessed = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *mnuZoom = nullptr;
    QAction *mnuDrawZoom = nullptr, *mnuDrawNormal = nullptr, *mnuCutZoomPlus = nullptr,
            *mnuCutZoomMinus = nullptr, *mnuCutmode = nullptr, *mnuBlackPositivo = nullptr,
            *mnuBlackNegativo = nullptr, *mnuAll = nullptr, *mnuVistaMostraEtichette = nullptr,
            *mnuCanaliSuAsseX = nullptr;
    QMenu *mnuMeasureToShow = nullptr;
    QAction *mnuShowXCoordinate = nullptr, *mnuShowYCoordinate = nullptr, *mnuShowZCoordinate = nullptr,
            *mnuShowDistance = nullptr;
    QMenu *mnuGraphic = nullptr;
    QAction *mnuZoomfromstart = nullptr, *mnuRaggruppa = nullptr, *mnuCanaleIngrandisci = nullptr,
            *mnuCanaleRiduci = nullptr, *mnuUseChannelToStacking = nullptr,
            *mnuDoNotUseChannelToStacking = nullptr;
    // The area the designed places refer to (below the menu bar).
    QWidget *clientArea() const { return m_client; }

public slots:
    void gridFiles_modifyCell(int fromRow, int toRow, int column);
    // Closing, by the close box or Esc: asks to save a changed result first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void cmdAddStackingFile_Click();
    void cmdRemoveStackingFile_Click();
    void cmdResumeStacking_Click();
    void cmdSave_Click();
    void optAverage_Click();
    void optSum_Click();
    void mnuDrawZoom_Click();
    void mnuDrawNormal_Click();
    void mnuCutZoomPlus_Click();
    void mnuCutZoomMinus_Click();
    void mnuCutmode_Click();
    void mnuBlackPositivo_Click();
    void mnuBlackNegativo_Click();
    void mnuAll_Click();
    void mnuVistaMostraEtichette_Click();
    void mnuCanaliSuAsseX_Click();
    void mnuZoomfromstart_Click();
    void mnuRaggruppa_Click();
    void mnuCanaleIngrandisci_Click();
    void mnuCanaleRiduci_Click();
    void mnuUseChannelToStacking_Click();
    void mnuDoNotUseChannelToStacking_Click();
    void lGraphicOrvano2_propertyChanged(bool repositioning, bool redraw);
    void lGraphicOrvano2_zoom(qint32 zoomSample1, qint32 zoomSample2);
    void lGraphicOrvano2_LineZoom();
    void lGraphicOrvano2_numberOfArrayItemsMissing();
    void lGraphicOrvano2_channelsShownChanged(bool doesShowAllChannels, qint16 firstChannel,
                                              qint16 lastChannel);

private:
    // ---- Life cycle ----
    void Form_Load();
    // False when the user keeps the window open.
    bool Form_Unload();
    void Form_Resize();
    void SetLingua();
    void updateMenuFlags();
    void buildControls();
    void buildMenus();
    void initControlsPosition();
    void resizeControls();

    // ---- The list ----
    void addStackingFiles(const QString &fileNames);
    void addStackingFile(const QString &fileName);
    void removeFileFromStackingFileList(const QString &fileName);
    void initializeFilesGrid();
    void updateGridFiles();
    void setFileToStackingAsShown(classFileToStacking *entry);
    void showFileToStacking(classFileToStacking *entry);
    void setChannelsUsedToStacking(int16_t firstChannel, int16_t lastChannel, bool use);
    void setCaptionOfCmdResumeStacking();
    void highlightEntryRow(const classFileToStacking *entry);
    void elaborateAndShow(classFileToStacking *entryToShow);
    void updateTypeOptions(bool isAverageType);
    bool saveResultingFile();

    // ---- Views ----
    void picture_draw(classFileToStacking *entry);
    void initializeCaptionOfCoordinateLabel(int16_t measure);
    void setTimeScale(StackingView *view, const ClassFileOrvano *recording, double from, double to);
    void setChannelScales(double from, double to);
    void setMeasure(int16_t measure);
    ClassFileOrvano *recordingOf(const StackingView *view) const;
    void pictureMouseDown(StackingView *view, int button, double x, double y);
    void pictureMouseMove(StackingView *view, double x, double y);
    void errorMouseDown(StackingView *view, int button, double x, double y);
    void errorMouseMove(StackingView *view, double x, double y);
    int channelAtPopupPoint() const;
    int32_t sampleAtPopupPoint() const;
    // A view command on the view model (it redraws through its signals).
    void viewCommand(const char *procedure, const std::function<void(ClassOrvanoGraphic &)> &command);
    void showPopup(QMenu *menu);

    // ---- Fields that live as long as the window object ----
    bool m_labelsViewing = true;
    int16_t m_measureToShow = 0;
    bool m_areBoostersEnabled = false;
    float popupPointX = 0;
    float popupPointY = 0;
    bool isOptionEventsEnabled = true;
    ClassString m_language;
    StackingList m_list; // the list, the type, the result, the work folder and newFile
    QPointer<ClassOrvanoGraphic> lGraphicOrvano2;
    ClassConfiguration *lConfiguration = nullptr;
    ClassSystem *lSystem = nullptr;
    ClassCommunication *lCommunication = nullptr;
    PopupPresenter m_popup;

    // ---- Made at load, released when the window closes ----
    QWidget *m_body = nullptr;
    QWidget *m_client = nullptr;
    std::unique_ptr<ClassControls> controlsLayout;
    std::unique_ptr<ClassGrid> gridFiles;
    std::unique_ptr<ClassFileOrvano> lFileOrvanoOriginal;
    StackingView *m_original = nullptr;
    StackingView *m_processed = nullptr;
    bool m_firstResizeDone = false;
};
