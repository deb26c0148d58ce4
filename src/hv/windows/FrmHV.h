#pragma once
// "Real time HVSR": the real-time H/V window. Each recording of an H/V
// measurement arrives as one three-component window; the window lists the
// collected windows with their selection, shows the average H/V curve with its
// deviations and the mean spectra on a logarithmic frequency axis, lets the
// user pick the peak frequency f0 on the plot and shows there the verdicts of
// the SESAME criteria. It holds the processing parameters, the plot options and
// the commands that save and load its files. English only.
//
// The computation lives in HvAnalysis and the drawing in HvPlot; this class
// wires them to the controls.

#include "HvAnalysis.h"
#include "HvPlot.h"

#include <QWidget>
#include <array>

class FlexGrid;
class PictureBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class ShapeControl;
class StatusBarControl;

class FrmHV : public QWidget {
    Q_OBJECT
public:
    explicit FrmHV(QWidget *parent = nullptr);
    ~FrmHV() override;

    // Keeps the work folder, the rate and the modal flag; nothing else.
    void initialize(const QString &workFolder, int32_t sps, bool isModal);
    // Takes a settings record while no window is collected; false otherwise.
    bool InitializeSettings(const HVSettings &record);
    // One finished recording as a window: computed, listed, averaged, drawn.
    bool AddSignalWindow(SignalWindow window);
    void CheckSESAMECriteria(double f0);
    // Forgets every collected window (before a windows file is loaded).
    void ClearHVBuffers();
    // Creates the folder (one level); false when it could not be made.
    static bool TryMakeFolder(const QString &folder);

    const HvAnalysis &analysis() const { return m_analysis; }
    const HvPlotState &plotState() const { return m_plot.state(); }
    QString workFolder() const { return m_workFolder; }
    bool isModalWindow() const { return m_isModal; }
    bool isClosing() const { return m_closing; }

    // --- Controls, by their names -------------------------------------------------
    QLabel *Label6;
    QLabel *LblWindows;
    FlexGrid *GrdWindows;
    QCheckBox *ChkSingleSel;
    QPushButton *CmdSelectAll;
    QPushButton *CmdClearSel;
    QPushButton *CmdDelete;
    QPushButton *CmdInvertSel;
    QPushButton *CmdApply;

    QGroupBox *Frame3;
    QLineEdit *TxtFreqMin;
    QLineEdit *TxtFreqMax;
    QLineEdit *TxtPoints;
    QCheckBox *ChkWindow;
    QLineEdit *TxtWindowingWidth;
    QLineEdit *TxtSmoothingBandwidth;
    QCheckBox *ChkCorrect;
    QLineEdit *TxtFreqCorr;
    QLabel *LblFreqCorrUnit;

    PictureBox *PicHV;

    QGroupBox *FraVis;
    QCheckBox *ChkShowHV;
    QCheckBox *ChkShowDevs;
    QCheckBox *ChkHVMan;
    QLineEdit *TxtManHVMin;
    QLineEdit *TxtManHVMax;
    QCheckBox *ChkShowH;
    QCheckBox *ChkShowV;
    ShapeControl *LineH;
    ShapeControl *LineSplitH;
    QCheckBox *ChkSplit;
    ShapeControl *LineV;
    QCheckBox *ChkAvgMan;
    QLineEdit *TxtManAvgMin;
    QLineEdit *TxtManAvgMax;
    QLabel *LblUnit;
    QCheckBox *ChkShowRef;
    QCheckBox *ChkFreqMan;
    QLineEdit *TxtManFreqMin;
    QLineEdit *TxtManFreqMax;

    QWidget *FraSESAME;
    std::array<ShapeControl *, SesamePanelState::kMarks> ShpSESAME{};
    std::array<QLabel *, SESAMEChecker::kCriteria> LblSESAME{};
    QPushButton *CmdReport;

    QPushButton *CmdLoad;
    QPushButton *CmdSave;
    QMenu *MnuLoad;
    QAction *MnuLoadWindows;
    QAction *MnuLoadHV;
    QMenu *MnuSave;
    QAction *MnuSaveSpectrums;
    QAction *MnuSaveHV;
    QAction *MnuSaveAll;
    QMenu *MnuContext;
    QAction *MnuCopyImage;
    QAction *MnuSaveImage;

    StatusBarControl *CorBar;
    QTimer *TmrMouseOut;

public slots:
    // Handlers named as the window's events.
    void CmdLoad_Click();
    void CmdSave_Click();
    void MnuLoadWindows_Click();
    void MnuLoadHV_Click();
    void MnuSaveSpectrums_Click();
    void MnuSaveHV_Click();
    void MnuSaveAll_Click();
    bool SaveAllActions();
    void MnuCopyImage_Click();
    void MnuSaveImage_Click();
    void TmrMouseOut_Timer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void initControls();
    void PrepareGrid();
    void AddWindowsRow(int32_t number, int32_t length);
    void setUseCell(int row, bool selected);
    void PopulateControls();
    void PlotHVGraph();
    void paintSesamePanel();
    void SetWaitingPointer();
    void SetDefaultPointer();
    // Recompute and redraw, under the hourglass.
    void recomputeAndRedraw();
    void showWindowsCount();
    QString SaveCommon();
    void saveOne(bool windowsFile);

    // The processing parameters panel.
    void ValidateTxtFreqMin();
    void ValidateTxtFreqMax();
    void validateFrequencyBox(QLineEdit *box, double &field);
    void ValidateTxtPoints();
    void ValidateTxtWindowingWidth();
    void ValidateTxtSmoothingBandwidth();
    void ChkWindow_Click();
    void fullRecomputation();
    void windowRecomputation();

    // The plot options.
    void displaySwitchClicked(QCheckBox *box, int32_t &flag, const QString &handler);
    void ChkShowRef_Click();
    void manualScaleClicked(int group);
    void OnChkFreqManClick();
    void OnChkHVManClick();
    void OnChkAvgManClick();
    void validateManualBox(int group, bool minimum);
    void writeManualBoxes(int group);

    // The plot itself.
    void PicHV_MouseMove(int button, int shift, double x, double y);
    void PicHV_MouseDown(int button, int shift, double x, double y);
    void PicHV_KeyDown(int keyCode, int shift);
    void PicHV_MouseOut();

    // The windows list.
    void GrdWindows_MouseDown(Qt::MouseButton button, double x, double y);
    void GrdWindows_RowColChange();
    void ChangeSelectionComplete(bool value);
    void CmdInvertSel_Click();
    void CmdDelete_Click();
    void ChkSingleSel_Click();

    HvAnalysis m_analysis;
    HvPlot m_plot;
    QString m_workFolder;
    bool m_isModal = false;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_populating = false;
    bool m_gridUpdating = false;
    bool m_saveBusy = false;
    bool m_mouseOnPlot = false;
    int m_lastWidth = 0;  // twips
    int m_lastHeight = 0; // twips
};
