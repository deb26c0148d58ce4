#pragma once
// The seismogram viewer: one window over one recording file. The user zooms
// and scales the traces, selects channels, picks first arrivals, sets offsets,
// inverts channels and shifts traces in time; recordings of the Quarvel mode
// show the result of their channel check.
//
// Life of a window: the opener (ModuleGrafica) creates it, hands it a renderer
// with the display defaults through initialize(), and shows it. The first show
// loads the recording (Form_Load); a recording whose header or samples cannot
// be read gives the damaged-file box and the window closes itself right after,
// without writing anything. Closing asks to save a changed waveform or header
// and, for a window opened to choose the downhole horizontal channel, hands the
// chosen channel back through the renderer, which the opener keeps.
//
// The window draws nothing itself: the renderer draws the traces and places
// the pick lines, zoom line, cursor and arrows; the label sets place the time,
// channel, coordinate and QV labels through the handlers here; the layout of
// the controls comes from ViewerLayout. The same window serves stand-alone and
// as a child of the seismogram workspace (childFormGraphic): menus, arrangement
// and re-opening take the child branches at run time.
//
// The File menu's open, save, export, reload and properties commands, the
// stratigraphy and the trace editor live in FormGraphicCommands.cpp. Print runs
// the print road that the application installs (ModuleGrafica::Environment);
// the analyses of the Utility menu are not built here: their entries keep the
// visibility the flags give them and stay disabled.

#include "ClassString.h"
#include "ModuleInterpretation.h"
#include "ViewerFileCommands.h"
#include "ViewerFlags.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClassControls;
class ClassFileOrvano;
class ClassGraficaOrvano;
class ClassLabels;
class ImageControl;
class OverlayLine;
class OverlayShape;
class PictureBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class StatusBarControl;

class FormGraphic : public QMainWindow {
    Q_OBJECT
public:
    explicit FormGraphic(QWidget *parent = nullptr);
    ~FormGraphic() override;

    // Takes the renderer (the window then handles its events) and keeps every
    // other argument; touches no control. Call it once, before the first show.
    void initialize(int language, std::shared_ptr<ClassGraficaOrvano> graphicOrvano,
                    const QString &workFolder, const ViewerFlags &flags, const QString &fileName,
                    std::optional<std::vector<int>> channelsForQvTest, bool isModal);

    // The full path of the recording shown (also the window caption).
    QString nomefile() const { return m_nomefile; }
    bool isWorkspaceChild() const { return m_workspaceChild; }
    // True once the window has closed for good (it is about to be deleted).
    bool isUnloaded() const { return m_unloaded; }
    // Header and samples were read whole: the recording may be shown and saved.
    bool isFileReadable() const { return m_fileReadable; }

    // 1 when the user cancelled, 0 to go on; writes what the user agrees to.
    int askToSave();
    // Closes this window and opens the file again in a workspace child.
    void RiapriFile(const QString &fileName);
    // Closes the window through its closing steps; false when they refused.
    bool unloadWindow();

    // The viewer windows alive, in the order they were created.
    static QList<FormGraphic *> openWindows();
    // How the channel popup menu is shown (tests replace it; nullptr restores
    // the menu at the pointer).
    static void setPopupPresenter(std::function<void(QMenu *menu)> presenter);

    // ---- State, for the commands and for tests ------------------------------------
    ClassGraficaOrvano *renderer() const { return m_graphicOrvano.get(); }
    ClassFileOrvano *recording() const;
    const ViewerFlags &flags() const { return m_flags; }
    int language() const { return languageTexts.lingua(); }
    bool askToSaveOnUnload() const { return m_askToSaveOnUnload; }
    int measureToShow() const { return m_measureToShow; }
    int popupChannel() const { return m_popupChannel; }
    double popupPickPoint() const { return m_popupPickPoint; }
    int32_t popupZoomSample() const { return m_popupZoomSample; }
    double popupOffsetValue() const { return m_popupOffsetValue; }
    const std::vector<bool> &qvCheckedChannels() const { return m_qvCheckedChannels; }
    bool stratigraphyShown() const { return m_stratigraphyShown; }
    // This window's own interpretation of its picks.
    const ModuleInterpretation::InterpretationTable &interpretationData() const {
        return m_interpretationData;
    }
    ClassLabels *timeXLabels() const { return m_timeXLabels.get(); }
    ClassLabels *timeYLabels() const { return m_timeYLabels.get(); }
    ClassLabels *channelXLabels() const { return m_channelXLabels.get(); }
    ClassLabels *coordinateXLabels() const { return m_coordinateXLabels.get(); }
    ClassLabels *qvLabels() const { return m_qvLabels.get(); }
    ClassLabels *yLabels() const { return m_yLabels.get(); }

    // ---- Controls, by their names -------------------------------------------------
    QWidget *canvas;
    PictureBox *graErrori;
    PictureBox *graSample;
    PictureBox *pctYLabels;
    std::unique_ptr<OverlayShape> ShpCursore;
    std::unique_ptr<OverlayLine> LineZoom;
    std::unique_ptr<OverlayLine> LineCursore;
    ImageControl *ImgSu;
    ImageControl *ImgGiu;
    ImageControl *ImgSinistra;
    ImageControl *ImgDestra;
    // Per-channel arrays: element 0 is the hidden template, 1..n one per channel.
    std::vector<std::unique_ptr<OverlayLine>> LinePrimoArrivo;
    std::vector<QLabel *> LblTempo;
    std::vector<QLabel *> LblCanale;
    std::vector<QLabel *> lblCoordinate;
    std::vector<QCheckBox *> chkChannel;
    std::vector<QLabel *> lblChannelDeviation;
    std::vector<QLabel *> lblChannelDifference;
    QLabel *Label2;
    QLabel *lblMiddle;
    QLabel *lblDeviation;
    QLabel *lblDifference;
    QGroupBox *fraStratigraphy;
    PictureBox *pctStratigraphyContainer;
    PictureBox *pctStratigraphyImage;
    QLabel *Label1;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *lblChannelWithVelocityInversion;
    StatusBarControl *sbrCanale;

    // Channel popup menu.
    QMenu *mnuGraphic;
    QAction *mnuZoomfromstart;
    QAction *mnuPick;
    QAction *mnuOffsetReset;
    QAction *mnuOffsetSetnew;
    QAction *mnuInvert;
    QAction *mnuRaggruppa;
    QAction *mnuCanaleIngrandisci;
    QAction *mnuCanaleRiduci;
    QAction *mnuScegliCanale;
    QMenu *mnuChannelTime;
    QAction *mnuTimeShiftUpNormalChannel;
    QAction *mnuTimeShiftDownNormalChannel;
    QAction *mnuTimeShiftUpOverlappedChannel;
    QAction *mnuTimeShiftDownOverlappedChannel;
    QAction *mnuResetChannelTime;
    // File.
    QMenu *mnuFile;
    QAction *mnuOpen;
    QAction *mnuFileSalvaOrvano;
    QMenu *mnuFileSalva;
    QAction *mnuFileSalvaCsv;
    QAction *mnuSaveAsSaf;
    QAction *mnuFileSalvaSeg2;
    QAction *mnuFileSalvaSegy;
    QAction *mnuFileSalvaProcessato;
    QAction *mnuFileSaveReflected;
    QAction *mnuFileClose;
    QAction *mnuFileCloseall;
    QAction *mnuFileRicarica;
    QAction *mnuSeparatore1;
    QAction *mnuFilePrint;
    QAction *mnuSetupHeader;
    // Window.
    QMenu *mnuWindow;
    QAction *mnuArrangeCascade;
    QAction *mnuArrangeHorizontal;
    QAction *mnuArrangeVertical;
    QAction *mnuArrangeIcon;
    // Amplitude zoom.
    QMenu *mnuZoom;
    QAction *mnuDrawZoom;
    QAction *mnuDrawNormal;
    QAction *mnuCutZoomPlus;
    QAction *mnuCutZoomMinus;
    QAction *mnuCutmode;
    QAction *mnuBlackPositivo;
    QAction *mnuBlackNegativo;
    QAction *mnuAll;
    QAction *mnuVistaAutooffset;
    QAction *mnuImpostazioniMostrapuntodinizio;
    QAction *mnuVistaMostraEtichette;
    QAction *mnuShowStratigraphy;
    QAction *mnuShowHv;
    QAction *mnuCanaliSuAsseX;
    QMenu *mnuMeasureToShow;
    QAction *mnuShowXCoordinate;
    QAction *mnuShowYCoordinate;
    QAction *mnuShowZCoordinate;
    QAction *mnuShowDistance;
    QAction *mnuSeparatore2;
    QAction *mnuSetup;
    // Time.
    QMenu *mnuTime;
    QAction *mnuTime1ShiftPlus;
    QAction *mnuTime1ShiftMinus;
    QAction *mnuTime2ShiftPlus;
    QAction *mnuTime2ShiftMinus;
    QAction *mnuTimeShiftReset;
    // Copy.
    QMenu *mnuCopia;
    QAction *mnuClipboard;
    // Horizontal channel.
    QAction *mnuCalcolaCanale;
    // Utility.
    QMenu *mnuUtility;
    QAction *mnuModifyWaveform;
    QAction *mnuShowCommonShotGather;
    QAction *mnuShowZULSimply;
    QAction *mnuShowZULElaboration;

signals:
    // The window closed for good (after its closing steps went through).
    void unloaded();

public slots:
    // ---- Full redraw and readouts ---------------------------------------------------
    void picture_draw();
    void ScriveStartpoint(int channel);
    void viewPopupMenu(bool isFromKeyboard);

    // ---- View commands ----------------------------------------------------------------
    void mnuArrangeCascade_Click();
    void mnuArrangeHorizontal_Click();
    void mnuArrangeVertical_Click();
    void mnuArrangeIcon_Click();
    void mnuDrawZoom_Click();
    void mnuDrawNormal_Click();
    void mnuCutZoomPlus_Click();
    void mnuCutZoomMinus_Click();
    void mnuCutmode_Click();
    void mnuBlackPositivo_Click();
    void mnuBlackNegativo_Click();
    void mnuAll_Click();
    void mnuImpostazioniMostrapuntodinizio_Click();
    void mnuVistaMostraEtichette_Click();
    void mnuCanaliSuAsseX_Click();
    void mnuShowXCoordinate_Click();
    void mnuShowYCoordinate_Click();
    void mnuShowZCoordinate_Click();
    void mnuShowDistance_Click();
    void mnuSetup_Click();
    void mnuClipboard_Click();
    void mnuFileClose_Click();
    void mnuFileCloseall_Click();
    void mnuZoomfromstart_Click();
    void mnuCanaleIngrandisci_Click();
    void mnuCanaleRiduci_Click();
    void mnuRaggruppa_Click();

    // ---- Trace commands ---------------------------------------------------------------
    void mnuPick_Click();
    void mnuOffsetReset_Click();
    void mnuVistaAutooffset_Click();
    void mnuOffsetSetnew_Click();
    void mnuInvert_Click();
    void mnuScegliCanale_Click();
    void mnuCalcolaCanale_Click();
    void mnuTimeShiftUpNormalChannel_Click();
    void mnuTimeShiftDownNormalChannel_Click();
    void mnuTimeShiftUpOverlappedChannel_Click();
    void mnuTimeShiftDownOverlappedChannel_Click();
    void mnuResetChannelTime_Click();
    void mnuTime1ShiftPlus_Click();
    void mnuTime1ShiftMinus_Click();
    void mnuTime2ShiftPlus_Click();
    void mnuTime2ShiftMinus_Click();
    void mnuTimeShiftReset_Click();

    // ---- File commands and tools (FormGraphicCommands.cpp) ----------------------------
    void mnuOpen_Click();
    void mnuFileSalvaOrvano_Click();
    void mnuFileSalvaCsv_Click();
    void mnuSaveAsSaf_Click();
    void mnuFileSalvaSeg2_Click();
    void mnuFileSalvaSegy_Click();
    void mnuFileSalvaProcessato_Click();
    void mnuFileSaveReflected_Click();
    void mnuFileRicarica_Click();
    void mnuSetupHeader_Click();
    void mnuFilePrint_Click();
    void mnuShowStratigraphy_Click();
    void mnuModifyWaveform_Click();
    void mnuShowCommonShotGather_Click();
    void mnuUtility_Click();
    void mnuShowZULElaboration_Click();
    void mnuShowZULSimply_Click();

protected:
    // Set by the workspace child class.
    explicit FormGraphic(bool workspaceChild, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Renderer events.
    void lgraphicorvano_aggiornaCanale();
    void lgraphicorvano_creaOggetti();
    void lgraphicorvano_pictureMouseDown(int Button, int Shift, float x, float y, int canale,
                                         double puntoPicking, qint32 puntoZoom, double puntoOffset);
    void lgraphicorvano_pictureMouseMove(int Button, int Shift, float x, float y, int canale);
    void lgraphicorvano_pictureRedrawnByInternal();
    // Channel-error strip.
    void graErrori_MouseDown(int Button, int Shift, double x, double y);
    void graErrori_MouseMove(int Button, int Shift, double x, double y);
    // Label sets.
    void timeXLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition);
    void timeYLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition);
    void channelXLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition);
    void coordinateXLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition);
    void qvLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition);
    void yLabels_scaleChanged();
    void chkChannel_Click(int Index);

private:
    // Save of the shown recording (ViewerFileCommands::saveRecording); a file
    // written anew under another name becomes the window's file.
    bool saveShownRecording(bool headerOnly);
    void buildControls();
    void buildMenus();
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    bool Form_Unload();
    void Form_Terminate();
    bool Form_KeyPress(int keyAscii);
    void Form_KeyDown(int keyCode, int shift);
    void SetLingua();
    void initializeControls();
    void resizeControls();
    void visualizzazioneMenu();
    void updateMenuFlags();
    void initializeWithNewFile(const QString &fileName);
    void initializeLabels();
    void initializeCaptionOfCoordinateLabel(int measureToShow);
    void initializeQvLabels();
    void showQvResult();
    static void placeLabel(QLabel *label, int alignment, double left, double top, bool visible);
    void buildQvMask();
    void releaseRenderer();
    void unloadChannelControls();
    // Steps 2 to 5 of the offset commands.
    void offsetChanged();
    void channelShift(bool later, bool overlappedWaveform);
    void setMeasureToShow(int measure);
    void setChannelValueScale(double first, double last);
    void setTimeValueScale(double first, double last);
    void redrawChannelErrors();
    bool hasRecording() const;
    int channelCount() const;
    void run(const char *procedure, const std::function<void()> &body);
    void exportAs(ViewerFileCommands::ExportFormat format);
    // Fills and interprets this window's table from its recording (recompute),
    // then draws the column.
    void showStratigraphy(bool recompute);

    ClassString languageTexts;
    std::shared_ptr<ClassGraficaOrvano> m_graphicOrvano;
    ViewerFlags m_flags;
    QString m_workFolder;
    QString m_nomefile;
    std::optional<std::vector<int>> m_channelsForQvTest;
    bool m_isModal = false;
    bool m_workspaceChild = false;
    bool m_askToSaveOnUnload = false;
    bool m_stratigraphyShown = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_fileReadable = false;
    int m_measureToShow = 0;
    int m_popupChannel = 0;
    double m_popupPickPoint = 0;
    int32_t m_popupZoomSample = 0;
    double m_popupOffsetValue = 0;
    std::vector<bool> m_qvCheckedChannels;
    ModuleInterpretation::InterpretationTable m_interpretationData;
    std::unique_ptr<ClassControls> m_controlsLayout;
    std::unique_ptr<ClassLabels> m_timeXLabels;
    std::unique_ptr<ClassLabels> m_timeYLabels;
    std::unique_ptr<ClassLabels> m_channelXLabels;
    std::unique_ptr<ClassLabels> m_coordinateXLabels;
    std::unique_ptr<ClassLabels> m_qvLabels;
    std::unique_ptr<ClassLabels> m_yLabels;
};

// The viewer window as a child of the seismogram workspace.
class childFormGraphic : public FormGraphic {
    Q_OBJECT
public:
    explicit childFormGraphic(QWidget *parent = nullptr) : FormGraphic(true, parent) {}
};
