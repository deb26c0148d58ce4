#pragma once
// Step 1 of the downhole wizard: the survey's work folder and the name of its
// survey file, each with a "Change" button. Whatever button closes it, the
// step machine takes both values back.

#include "DownholeStepDialog.h"

class QLabel;

class frmDownholeWizardFile : public DownholeStepDialog {
    Q_OBJECT
public:
    explicit frmDownholeWizardFile(QWidget *parent = nullptr);

    void setLanguage(int language) { m_language = language; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    // Ends with "/" once chosen here.
    QString workFolder() const { return m_workFolder; }
    void setWorkFolder(const QString &folder) { m_workFolder = folder; }

    QLabel *Label1, *Label2, *lblFolder, *lblFileName;
    QPushButton *cmdFolder, *cmdFileName, *cmdBackward, *cmdCancel, *cmdForward;

public slots:
    void cmdFolder_Click();
    void cmdFileName_Click();
    void cmdBackward_Click();
    void cmdCancel_Click();
    void cmdForward_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLanguageOfLabels();
    void updateWorkFolderLabel();
    void updateFileNameLabel();

    int m_language = 0;
    QString m_fileName;
    QString m_workFolder;
};
