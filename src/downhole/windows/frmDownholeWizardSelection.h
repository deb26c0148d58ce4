#pragma once
// Step 4 of the downhole wizard: for every depth, the horizontal channel. The
// depths are listed in a grid; the next depth without a channel is loaded and
// its two S recordings are drawn over each other in one seismogram, with a
// frame on the proposed channel. A right click offers another channel, Apply
// stores it in the survey file and loads the next depth, Next leaves the step
// once none is left. Left clicks zoom in time (two clicks), a third returns to
// the whole trace.
//
// The work is DownholeSelection's; this window draws and wires.

#include "ClassGrid1.h"
#include "DownholeSelection.h"
#include "DownholeStepDialog.h"
#include "DownholeWizard.h"

#include <memory>
#include <vector>

class ClassOrvanoGraphic;
class FlexGrid;
class OverlayLine;
class OverlayShape;
class PictureBox;
class QLabel;
class QMenu;
class QMenuBar;
class StatusBarControl;

class frmDownholeWizardSelection : public DownholeStepDialog {
    Q_OBJECT
public:
    explicit frmDownholeWizardSelection(QWidget *parent = nullptr);
    ~frmDownholeWizardSelection() override;

    void setSurvey(DownholeSurvey *survey) { m_survey = survey; }
    void setLanguage(int language) { m_language = language; }
    void setViewSettings(const DownholeViewSettings &view) { m_view = view; }

    const DownholeSelection *selection() const { return m_selection.get(); }
    ClassOrvanoGraphic *graphic() const { return m_graphic.get(); }

    FlexGrid *grdFiles;
    PictureBox *graSample;
    OverlayShape *ShpCursore;
    OverlayLine *lneZoom;
    StatusBarControl *sbrCanale;
    QPushButton *cmdApply, *cmdForward;
    HighlightFrame *shpApply, *shpForward;
    std::vector<QLabel *> LblCanale;
    std::vector<QLabel *> LblTempo;
    QMenuBar *menuBar;
    QMenu *mnuZoom, *mnuGraphic;
    QAction *mnuDrawZoom, *mnuDrawNormal, *mnuCutZoomPlus, *mnuCutZoomMinus, *mnuCutmode, *mnuPositiveBlack,
        *mnuNegativeBlack, *mnuCalcolaCanale, *mnuZoomfromstart, *mnuCanaleIngrandisci, *mnuCanaleRiduci,
        *mnuScegliCanale, *mnuSeparatore2, *mnuSetup;

public slots:
    void cmdApply_Click();
    void cmdForward_Click();
    void grdFiles_DblClick();
    void mnuCalcolaCanale_Click();
    void mnuScegliCanale_Click();
    void mnuSetup_Click();
    void lGraphicOrvano2_channelsShownChanged(bool doesShowAllChannels, qint16 firstChannel,
                                              qint16 lastChannel);
    void graSample_MouseDown(int button, int shift, double x, double y);
    void graSample_MouseMove(int button, int shift, double x, double y);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void SetLingua();
    void updateGridFiles();
    void prepareSelection();
    void afterLoading();
    void highlightSelectionToDo(bool isHighlighted, int row);
    void setCmdProperty(int index);
    void showWaveforms();
    void placeChannelCursor();
    void placeLabels();
    void updateMenuFlags();

    DownholeSurvey *m_survey = nullptr;
    int m_language = 0;
    DownholeViewSettings m_view;
    std::unique_ptr<ClassOrvanoGraphic> m_graphic;
    std::unique_ptr<DownholeSelection> m_selection;
    ClassGrid1 m_grid;
    double m_popupX = 0, m_popupY = 0;
    bool m_drawing = false;
};
