#pragma once
// Step 5 of the downhole wizard: how the horizontal recordings are combined
// (invert and sum, or overlap), the names of the vertical and horizontal
// results, and Next, which builds the results and closes only once they were
// built without a fault.

#include "DownholeStepDialog.h"
#include "DownholeSurvey.h"

class QGroupBox;
class QLabel;
class QRadioButton;

class frmDownholeWizardElaboration : public DownholeStepDialog {
    Q_OBJECT
public:
    explicit frmDownholeWizardElaboration(QWidget *parent = nullptr);

    // The step machine's survey: the processing choice and the names are
    // changed in it at once, the list and folder by the processing.
    void setSurvey(DownholeSurvey *survey) { m_survey = survey; }
    void setLanguage(int language) { m_language = language; }

    QGroupBox *fraElaboration, *fraFile;
    QRadioButton *OptionElaborazioneInverteSomma, *OptionElaborazioneSovrapposti;
    QLabel *Label2, *Label5, *lblFileNameV, *lblFileNameH;
    QPushButton *cmdFileNameV, *cmdFileNameH, *cmdBackward, *cmdCancel, *cmdForward;

public slots:
    void OptionElaborazioneInverteSomma_Click();
    void OptionElaborazioneSovrapposti_Click();
    void cmdFileNameV_Click();
    void cmdFileNameH_Click();
    void cmdForward_Click();
    void cmdBackward_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLanguageOfLabels();
    void updateFileNameVLabel();
    void updateFileNameHLabel();
    void chooseName(QString &name);

    DownholeSurvey *m_survey = nullptr;
    int m_language = 0;
};
