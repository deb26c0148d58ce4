#pragma once
// The single-recording velocity analysis window ("ZUL"). It shows the recording
// a seismogram viewer hands it in the "Original" view with the spectra of its
// working copy on the "FFT" tab, and the working copy's two reflected
// recordings in the "Positive" and "Negative" views; the three views share one
// copy of the viewer's view settings and stay in step. The set-up frames of the
// function chain, the picks and the velocity law share the middle column above
// the list of applied functions.
//
// The chain, its history, the function lists, the picks, the velocity law and
// the depth step live in ZulAnalysis; the window wires its buttons, keys,
// menus and views to it and draws what it holds. The viewer's recording and
// view settings are never changed.
//
// Callers call initialize, then showModal (or show); the controls are built
// when the window is first shown.

#include "ClassStatusBar.h"
#include "ClassText.h"
#include "ProcessingWindow.h"
#include "SpectrumPlot.h"
#include "ZulAnalysis.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class ClassControls;
class ClassFileOrvano;
class ClassGraphic;
class ClassGrid;
class ClassOrvanoGraphic;
class FlexGrid;
class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class StatusBarControl;
class UserSismogram;

class FormZUL : public ProcessingWindow {
    Q_OBJECT

public:
    // The designed client area, in twips.
    static constexpr int kDesignWidth = 9870;
    static constexpr int kDesignHeight = 7335;

    explicit FormZUL(QWidget *parent = nullptr);
    ~FormZUL() override;

    // Keeps the viewer's recording (never changed), takes its own copy of the
    // view settings and makes the working copy; the language is 0 English,
    // 1 Italian. Touches no control.
    void initialize(ClassFileOrvano *fileOrvano, ClassOrvanoGraphic *graphicOrvano, int language);
    ZulAnalysis *analysis() const { return m_analysis.get(); }
    ClassOrvanoGraphic *graphicOrvano() const { return m_analysis ? &m_analysis->view() : nullptr; }
    int language() const { return m_language; }
    // The spectra computed so far, and the full drawings of each view (0
    // original, 1 positive, 2 negative) made by the window.
    int fftComputations() const { return m_fft.computations; }
    int viewDraws(int view) const { return m_viewDraws[static_cast<size_t>(view)]; }
    int viewZoomDraws(int view) const { return m_viewZoomDraws[static_cast<size_t>(view)]; }

    // Hides the other set-up frames, shows this one (none: all hidden) and
    // gives the focus to its first control.
    void showFunctionFrame(QGroupBox *frame);

    // ---- Controls ------------------------------------------------------------------------
    QPushButton *cmdFilters = nullptr, *cmdIagc = nullptr, *cmdPicks = nullptr, *cmdVelocity = nullptr,
                *cmdDepth = nullptr;
    QTabWidget *SSTabOriginal = nullptr, *SSTabProcessed = nullptr;
    UserSismogram *UserSismogramOriginal = nullptr, *UserSismogramZULPositive = nullptr,
                  *UserSismogramZULNegative = nullptr;
    PictureBox *pctFFT = nullptr, *pctFFTXLabel = nullptr, *pctFFTYLabel = nullptr;
    StatusBarControl *sbrFFT = nullptr;
    FlexGrid *grdHistory = nullptr;
    // Digital filters.
    QGroupBox *FraProcess = nullptr;
    QCheckBox *ChkZeroPhase = nullptr, *chkPassaBasso = nullptr, *chkPassaAlto = nullptr;
    QLineEdit *TxtLPFilter = nullptr, *TxtLPOrder = nullptr, *TxtHPFilter = nullptr, *TxtHPOrder = nullptr;
    QPushButton *cmdApplyFilters = nullptr;
    // IAGC.
    QGroupBox *fraIAGC = nullptr;
    QLineEdit *txtTimeWindow = nullptr;
    QPushButton *cmdApplyIagc = nullptr;
    // Picks.
    QGroupBox *fraPicks = nullptr;
    QLineEdit *txtTime = nullptr, *txtVelocity = nullptr;
    QLabel *lblVelocityType = nullptr;
    QPushButton *cmdAddPick = nullptr, *cmdModifyPick = nullptr, *cmdRemovePick = nullptr,
                *cmdRecallPicks = nullptr, *cmdStorePicks = nullptr;
    FlexGrid *grdPicks = nullptr;
    // Velocity law.
    QGroupBox *fraVelocity = nullptr;
    QRadioButton *optConstant = nullptr, *optLinear = nullptr, *optByPick = nullptr;
    QLineEdit *txtConstant = nullptr, *txtMinimum = nullptr, *txtMaximum = nullptr;

private:
    void Form_Load() override;
    void Form_Resize() override;
    bool Form_Unload() override;
    void buildControls();
    void buildFrames();
    void buildMenus();
    void registerLayout();
    void setLanguage();
    void connectViews();

    void picture_draw();
    void redrawAfterElaboration();
    void updateFFT();
    void drawView(int view);
    void drawZoomOn(int view);
    UserSismogram *viewAt(int view) const;
    // Whether the view's tab is the chosen one of its tab control.
    bool isViewOnChosenTab(int view) const;
    // Draws the view when a resize left it to be drawn once its tab shows.
    void drawViewLeftByResize(int view);

    void selectHistoricalFunction(int row);
    void historyOfFunction_numberOfFunctionsChanged(const QStringList &functions);
    void historyOfFunction_indexOfFunctionChanged(int indexOfFunction);

    void updatePicks(int row);
    void selectPicks();
    void updatePickGraphic();
    void cmdAddPick_Click();
    void cmdModifyPick_Click();
    void cmdRemovePick_Click();
    void updateVelocityType(int type);
    void showVelocityLaw();
    void velocityBox_Changed();
    void cmdApplyFilters_Click();
    void cmdApplyIagc_Click();
    void reflectedView_menuClick(bool isOnPositive, int menuIndex, double graphicX, double graphicY,
                                 double pictureWidth, double pictureHeight);
    void SSTabOriginal_Click();
    void SSTabProcessed_Click();
    void pctFFT_MouseMove(double x, double y);
    bool Form_KeyPress(QKeyEvent *event);

    ClassFileOrvano *fileOrvanoOriginal = nullptr;
    std::unique_ptr<ZulAnalysis> m_analysis;
    // The codes of the pick marks laid on the reflected views.
    QStringList m_markCodes;
    int m_language = 0;
    int numberOfChannels = 0;
    ModuleGraphic2::FftTab m_fft;
    ClassStatusBar fftStatusBar;
    std::array<int, 3> m_viewDraws{};
    std::array<int, 3> m_viewZoomDraws{};
    // Views on tabs not chosen that the window was resized over since they
    // were last drawn.
    std::array<bool, 3> m_viewsLeftByResize{};
    std::unique_ptr<ClassControls> controlsLayout;
    TextBoxCollection textBoxes;
    ClassGrid *historyGrid = nullptr;
    ClassGrid *picksGrid = nullptr;
    bool m_showingLaw = false;
};
