#pragma once
// Step 2 of the downhole wizard: the maximum depth, the step between depths
// and the shooting order. The depth and the order are stored as they are
// entered; the step only when Next accepts it (above 0, and a sequence the
// wizard can list). Whatever button closes it, the step machine takes the
// three values back.

#include "ClassText.h"
#include "DownholeStepDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmDownholeWizardParameters : public DownholeStepDialog {
    Q_OBJECT
public:
    explicit frmDownholeWizardParameters(QWidget *parent = nullptr);

    void setLanguage(int language) { m_language = language; }
    double depth() const { return m_depth; }
    void setDepth(double depth) { m_depth = depth; }
    double step() const { return m_step; }
    void setStep(double step) { m_step = step; }
    bool orderDownTop() const { return m_orderDownTop; }
    void setOrderDownTop(bool downTop) { m_orderDownTop = downTop; }

    QLabel *Label1, *Label2;
    QLineEdit *txtDepth, *txtStep;
    QGroupBox *Frame2;
    QRadioButton *OptionDownTop, *OptionTopDown;
    QPushButton *cmdBackward, *cmdCancel, *cmdForward;

public slots:
    void OptionDownTop_Click();
    void OptionTopDown_Click();
    void txtDepth_Validate();
    void cmdBackward_Click();
    void cmdCancel_Click();
    void cmdForward_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLanguageOfLabels();
    void updateDepthText();
    void updateStepText();
    void updateOrderOptions();

    int m_language = 0;
    double m_depth = 0.0;
    double m_step = 0.0;
    bool m_orderDownTop = false;
    TextBoxCollection m_textBoxes;
};
