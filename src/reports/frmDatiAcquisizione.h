#pragma once
// The survey-data dialog "Sample report": the seven survey values of a printout
// (kept in "printerheader.ini", see SurveyDataFile) and its note. The caller
// sets `note` before showing the dialog and reads it afterwards: Ok writes the
// seven values to the file and takes the note box into `note`; Cancel and Esc
// leave both as they were. The printout goes on after either; the recording
// itself never changes.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmDatiAcquisizione : public QDialog {
    Q_OBJECT
public:
    explicit frmDatiAcquisizione(QWidget *parent = nullptr);

    // language 0 English, 1 Italian; call before showing.
    void initialize(int language);

    // The note of the printout, in and out.
    QString note;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLineEdit *txtDitta, *txtOperatore, *txtCliente, *txtLuogo, *TxtCoordinate, *txtStrumento, *txtOffset,
        *txtNote;
    QPushButton *Command1, *Command2;

public slots:
    void Command1_Click();
    void Command2_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLingua();

    int m_language = 0;
};
