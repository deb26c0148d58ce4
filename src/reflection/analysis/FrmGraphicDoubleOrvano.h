#pragma once
// The processing window of a reflection section ("Elaboration"): the section as
// given on the "Original" tab, its processed copy and stacked trace in the
// "Processed" frame, the set-up frames of the processing functions, the history
// list and the menus. It draws what its ReflectionAnalysisModel holds and turns
// mouse points, keys and menu commands into the model's operations; the chain,
// its history, the lists, the mute points and the static picks live there.
//
// The caller keeps the section and the view model; the window changes no sample
// of the section and shows it modally (showModal) after initialize.

#include "AnalysisOverlays.h"
#include "ClassOrvanoGraphic.h"
#include "ImageControl.h"
#include "ProcessingWindow.h"
#include "ReflectionAnalysisModel.h"
#include "SpectrumPlot.h"

#include <QHash>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class ClassControls;
class ClassFileOrvano;
class ClassGraphic;
class ClassOrvanoGraphic;
class ClassStatusBar;
class OverlayLine;
class OverlayShape;
class QColor;
class PictureBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class StatusBarControl;
class VelocitySpectrumViewModel;

class FrmGraphicDoubleOrvano : public ProcessingWindow {
    Q_OBJECT

public:
    explicit FrmGraphicDoubleOrvano(QWidget *parent = nullptr);
    ~FrmGraphicDoubleOrvano() override;

    // Prepares the data (no control is touched): the caller's section and view
    // model, the coordinate shown under the channels (0 X, 1 Y, 2 Z, 3 distance
    // from the shot) and the language.
    void initialize(ClassFileOrvano *orvanoFile, ClassOrvanoGraphic *orvanoGraphic, int measureToShow,
                    int language);
    ReflectionAnalysisModel *model() const { return m_model.get(); }
    const AnalysisOverlays &overlays() const { return m_overlays; }
    int measureToShow() const { return m_measureToShow; }
    void setMeasureToShow(int measure);
    bool isFFTComputedForTest() const { return m_fft.computations > 0; }
    int fftComputations() const { return m_fft.computations; }

    // ---- Velocity spectrum tab ------------------------------------------------------------
    // What the tab computes and draws, its colour scale, the read-out and the
    // cursor marks; see VelocitySpectrumViewModel.h for the map's geometry and
    // the signals the pick marks follow. Null until the window has loaded.
    VelocitySpectrumViewModel *spectrumView() const { return m_spectrumView.get(); }
    PictureBox *pctVelocityLabel = nullptr, *pctVelocityTime = nullptr, *pctVelocityScale = nullptr;
    StatusBarControl *sbrSpectra = nullptr;

protected:
    void buildVelocitySpectrumTab(QWidget *page);
    void wireVelocitySpectrum();
    void mnuSpectraSetup_Click();
    std::unique_ptr<VelocitySpectrumViewModel> m_spectrumView;

public:
    // The frames' Enter: applies the function of the shown set-up frame.
    void applyShownFrame();
    void showFunctionFrame(QGroupBox *frame);

protected:
    // Where a second form of the window differs: its own controls placed before
    // the layout takes them as reference, and its own wiring once loaded.
    virtual void adjustLoadedControls() {}
    virtual void controlsLoaded() {}
    // What the sections show of the picks (the spectrum half stays here).
    virtual void drawNmoOnSection();
    OverlayShape *overlayShape(const QString &name, int index, PictureBox *picture, const QColor &fill,
                               const QColor &border, int size);
    OverlayLine *overlayLine(const QString &name, int index, PictureBox *picture, const QColor &colour,
                             int width, Qt::PenStyle style);
    // Shift + left click on the processed section, and the pointer over it:
    // the mute point and the static-correction pick of the open frame.
    void processedShiftClick(int channel, int32_t sample);
    void processedPointerMoved(int channel, int32_t sample, int shift);

    void Form_Load() override;
    void Form_Resize() override;
    bool Form_Unload() override;
    void buildControls();
    void buildMenus();
    void buildFrames();
    void registerLayout();
    void setLanguage();
    void updateMenuFlags();

    // Drawing.
    virtual void picture_draw();
    void redrawAfterElaboration();
    void computeStacking();
    void drawLabels();
    void placeZoomLines();
    virtual void drawMuting(int channel, int32_t sample);
    virtual void drawStaticCorrection(const ReflectionAnalysisModel::StaticPoints &points);
    void updateStaticCorrection();
    void updateFFT();
    void hideArrows();
    void pctFFT_MouseMove(int button, int shift, double x, double y);
    void setZoom(int32_t sample);

    // Events.
    void pctSampleOriginal_MouseDown(int button, int shift, double x, double y);
    void pctSampleOriginal_MouseMove(int button, int shift, double x, double y);
    void pctSampleProcessed_MouseDown(int button, int shift, double x, double y);
    void pctSampleProcessed_MouseMove(int button, int shift, double x, double y);
    // The channel under a point strictly inside a section, on that section's bar.
    void showChannelReadouts(const PictureBox *picture, const ClassFileOrvano *file, ClassStatusBar *bar,
                             double x, double y);
    void pctSampleStacking_MouseDown(int button, int shift, double x, double y);
    void SSTabView_Click(int index);
    void lGraphicOrvano2_propertyChanged(bool repositioning, bool redraw);
    void lGraphicOrvano2_zoom(qint32 zoomSample1, qint32 zoomSample2);
    void lGraphicOrvano2_LineZoom();
    void historyOfFunction_numberOfFunctionsChanged(const QStringList &functions);
    void selectHistoricalFunction(int row);
    void cmdApplyFilters_Click();
    void cmdApplyIagc_Click();
    void cmdApplyDetrending_Click();
    void cmdApplyStaticCorrection_Click();
    void cmdSetDeconvolution_Click();
    void cmdSetStaticCorrection_Click();
    void chkManual_Click(int side);
    void mnuSaveFunctionsList_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void updateNmoList();
    bool keyPressed(QKeyEvent *event);

    // NMO picks: the grid, the marks on the section and the spectrum, picking
    // and dragging on the spectrum, the stacked trace's popup and "Depth".
    void buildPickControls();
    void selectNmo();
    void updateNmoGraphic();
    void cmdAddNmo_Click();
    void cmdModifyNmo_Click();
    void cmdRemoveNmo_Click();
    void pctVelocity_MouseDown(int button, int shift, double x, double y);
    // A handle dragged over the spectrum, and dropped on it or on the delete image.
    void pctVelocity_DragOver(int button, int shift, double x, double y);
    void pctVelocity_DragDrop(int button, int shift, double x, double y);
    void mnuPickVelocity_Click();
    void pctSampleStacking_MouseMove(int button, int shift, double x, double y);
    void mnuStackedZoomTo_Click();
    void cmdCalcDepth_Click();
    double getNmoTime(double x, double y) const;
    double getNmoVelocity(double x) const;
    // The pick (from 1) whose drag handle lies under a point of the spectrum, or 0.
    int nmoHandleAt(double x, double y) const;

    int32_t sampleUnder(const PictureBox *picture, int32_t numberOfSamples, double x, double y) const;
    int channelUnder(const PictureBox *picture, double x, double y) const;

    // Data.
    ClassFileOrvano *originalFile = nullptr;
    ClassOrvanoGraphic *lGraphicOrvano2 = nullptr;
    std::unique_ptr<ReflectionAnalysisModel> m_model;
    ClassFileOrvano *stackedFile = nullptr; // the model's
    std::unique_ptr<ClassOrvanoGraphic> stackedGraphic;
    std::unique_ptr<ClassControls> controlsLayout;
    std::unique_ptr<ClassStatusBar> fftStatusBar;
    // The channel readouts under the two sections.
    std::unique_ptr<ClassStatusBar> originalStatusBar, processedStatusBar;
    // What the original section and the labels were last drawn from. After a
    // processing step only the processed copy has changed: the original
    // section is drawn again only when the shared ranges or anything else it
    // is drawn from moved since.
    struct OriginalDrawing {
        const ClassFileOrvano *file = nullptr;
        double width = -1, height = -1;
        ClassOrvanoGraphic::DrawingState state;
    };
    std::optional<OriginalDrawing> m_originalDrawing;
    bool m_onlyProcessedChanged = false;
    AnalysisOverlays m_overlays;
    int m_language = 0;
    int m_measureToShow = 0;
    int numberOfChannels = 0;
    ModuleGraphic2::FftTab m_fft{{}, true};
    double popupPointX = 0, popupPointY = 0;
    int m_draggedNmo = 0; // the pick whose handle is being dragged, from 1

public:
    // Controls, named as the tests and the variant window find them.
    QTabWidget *SSTabView = nullptr;
    PictureBox *pctOriginalChannelLabel = nullptr, *pctOriginalCoordinateLabel = nullptr,
               *pctOriginalYLabel = nullptr, *pctSampleOriginal = nullptr;
    PictureBox *pctVelocity = nullptr, *pctFFT = nullptr, *pctFFTXLabel = nullptr, *pctFFTYLabel = nullptr;
    StatusBarControl *sbrChannelOriginal = nullptr, *sbrChannelProcessed = nullptr, *sbrFFT = nullptr;
    // The group-scroll arrows of the two sections.
    ImageControl *imgLeftOriginal = nullptr, *imgRightOriginal = nullptr, *imgLeftProcessed = nullptr,
                 *imgRightProcessed = nullptr;
    QGroupBox *fraProcessed = nullptr;
    PictureBox *pctProcessedChannelLabel = nullptr, *pctProcessedCoordinateLabel = nullptr,
               *pctSampleProcessed = nullptr, *pctSampleStacking = nullptr;
    QLabel *lblStacked = nullptr;
    QPushButton *cmdSetFilters = nullptr, *cmdSetIagc = nullptr, *cmdSetNMO = nullptr,
                *cmdSetMuting = nullptr, *cmdSetDetrending = nullptr, *cmdSetDeconvolution = nullptr,
                *cmdSetStaticCorrection = nullptr, *cmdCalcDepth = nullptr;
    QGroupBox *FraFilters = nullptr, *fraIAGC = nullptr, *fraDetrending = nullptr, *fraMuting = nullptr,
              *fraNormalmoveout = nullptr, *FraStaticCorrection = nullptr;
    QCheckBox *chkPassaBasso = nullptr, *chkPassaAlto = nullptr, *ChkZeroPhase = nullptr;
    QLineEdit *TxtLPFilter = nullptr, *TxtLPOrder = nullptr, *TxtHPFilter = nullptr, *TxtHPOrder = nullptr;
    QLineEdit *txtTimeWindow = nullptr, *txtDetrendingDegree = nullptr, *txtTime = nullptr,
              *txtVelocity = nullptr;
    QLineEdit *txtDatum = nullptr, *txtShotDepth = nullptr;
    std::array<QLineEdit *, 2> txtDirect{}, txtRefractor{}, txtIntercetTime{};
    std::array<QCheckBox *, 2> chkManual{};
    std::array<QRadioButton *, 4> optStaticCorrectionIndexOfPoint{};
    QPushButton *cmdApplyFilters = nullptr, *cmdApplyIagc = nullptr, *cmdApplyDetrending = nullptr,
                *cmdApplyMuting = nullptr, *cmdResetMute = nullptr, *cmdApplyNmo = nullptr,
                *cmdApplyStaticCorrection = nullptr, *cmdAddNmo = nullptr, *cmdRemoveNmo = nullptr,
                *cmdStoreNmos = nullptr, *cmdRecallNmos = nullptr;
    QTableWidget *grdNMO = nullptr;
    QTableWidget *grdHistory = nullptr;
    QMenu *mnuZoom = nullptr, *mnuSetup = nullptr, *mnuGraphic = nullptr;
    QMenu *mnuProcessed = nullptr, *mnuMeasureToShow = nullptr;
    QAction *mnuSaveProcessed = nullptr;
    QAction *mnuDrawZoom = nullptr, *mnuDrawNormal = nullptr, *mnuCutZoomPlus = nullptr,
            *mnuCutZoomMinus = nullptr, *mnuCutmode = nullptr, *mnuBlackPositivo = nullptr,
            *mnuBlackNegativo = nullptr, *mnuAll = nullptr, *mnuShowXCoordinate = nullptr,
            *mnuShowYCoordinate = nullptr, *mnuShowZCoordinate = nullptr, *mnuShowDistance = nullptr,
            *mnuShowFirstMultiple = nullptr, *mnuHideFirstMultiple = nullptr, *mnuSpectraSetup = nullptr;
    QAction *mnuZoomfromstart = nullptr, *mnuRaggruppa = nullptr, *mnuCanaleIngrandisci = nullptr,
            *mnuCanaleRiduci = nullptr;
    bool isFirstMultipleShown = true;
    // Velocity analysis.
    QPushButton *cmdModifyNmo = nullptr;
    QMenu *mnuVelocity = nullptr, *mnuGraphicStacked = nullptr;
    QAction *mnuPickVelocity = nullptr, *mnuStackedZoomTo = nullptr, *mnuStackedSave = nullptr;
    QLabel *imgDelete = nullptr; // shown while a pick's handle is dragged over the spectrum
};
