#pragma once
// Step 0 of the downhole wizard: the survey's acquisition configuration,
// read-only (rate, length, channels with their IDs and gains, the vertical
// sensor's channel). Next goes on to the file step; Cancel ends the wizard.

#include "ClassGrid1.h"
#include "DownholeStepDialog.h"

#include <memory>

class ClassConfiguration;
class FlexGrid;
class GainTable;
class QLabel;

class frmDownholeWizardConfiguration : public DownholeStepDialog {
    Q_OBJECT
public:
    explicit frmDownholeWizardConfiguration(QWidget *parent = nullptr);

    void setConfiguration(std::shared_ptr<ClassConfiguration> configuration) {
        m_configuration = std::move(configuration);
    }
    void setLanguage(int language) { m_language = language; }
    // The gain texts come from this table (the program's own when not set).
    void setGainTable(const GainTable *table) { m_gains = table; }

    QLabel *Label1, *Label2, *Label3, *Label4, *lblSps, *lblTime, *lblChannels, *lblVertical;
    FlexGrid *grdChannels;
    QPushButton *cmdCancel, *cmdForward;

public slots:
    void cmdCancel_Click();
    void cmdForward_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLanguageOfLabels();

    std::shared_ptr<ClassConfiguration> m_configuration;
    int m_language = 0;
    const GainTable *m_gains = nullptr;
    ClassGrid1 m_grid;
};
