#pragma once
// Step 3 of the downhole wizard: the shots still to do and the recordings
// done, "Start new recording" for the next shot of the sequence, a shot at a
// depth and type chosen by hand, and "Remove" / "Show" on a recording. Next
// leads on to the horizontal-channel selection once every shot is recorded.
//
// The window wires DownholeShotStep, which does the work on the step
// machine's survey and saves it after every attempt.

#include "ClassGrid1.h"
#include "DownholeShotStep.h"
#include "DownholeStepDialog.h"

#include <memory>

class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;

class frmDownholeWizardShot : public DownholeStepDialog {
    Q_OBJECT
public:
    explicit frmDownholeWizardShot(QWidget *parent = nullptr);
    ~frmDownholeWizardShot() override;

    // The step machine's survey, changed in place.
    void setSurvey(DownholeSurvey *survey) { m_survey = survey; }
    void setLanguage(int language) { m_language = language; }
    // True hides Backward and Cancel whatever the list holds.
    void setFromOpen(bool fromOpen) { m_fromOpen = fromOpen; }
    void setServices(DownholeShotStep::Services services) { m_services = std::move(services); }

    QGroupBox *fraConfiguration, *fraParameters, *fraFile, *fraShot;
    QLabel *Label4, *Label5, *Label6, *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14,
        *Label15, *Label16;
    QLabel *lblSps, *lblTime, *lblChannels, *lblMaximumDepth, *lblStep, *lblOrder, *lblFileName, *lblFolder;
    FlexGrid *grdMissingShots, *grdFiles;
    QComboBox *cboDepth, *cboType;
    QPushButton *cmdShot, *cmdManualShot, *cmdStartManualShot, *cmdBackward, *cmdCancel, *cmdForward,
        *cmdExit;
    HighlightFrame *shpShot, *shpSelectChannels;
    QMenu *mnuRecording;
    QAction *mnuRemoveRecording, *mnuShowRecording;
    // The grid row the popup menu was opened on (1 = first recording).
    int selectedRow() const { return m_selectedRow; }

public slots:
    void cmdShot_Click();
    void cmdManualShot_Click();
    void cmdStartManualShot_Click();
    void mnuRemoveRecording_Click();
    void mnuShowRecording_Click();
    void cmdBackward_Click();
    void cmdForward_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void SetLanguageOfLabels();
    void refresh();
    void updateFilesGrid();
    void updateMissingGrid();
    void highlightShotToDo(bool mark);
    void cmdBackwardSetProperty();
    void cmdSelectChannelsSetProperty();

    DownholeSurvey *m_survey = nullptr;
    int m_language = 0;
    bool m_fromOpen = false;
    DownholeShotStep::Services m_services;
    std::unique_ptr<DownholeShotStep> m_step;
    ClassGrid1 m_filesGrid;
    ClassGrid1 m_missingGrid;
    int m_selectedRow = 0;
};
