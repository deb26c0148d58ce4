#pragma once
// The printer dialog "Select a printer": the installed printers, the number of
// copies and colour or monochrome printing. Ok checks the choice
// (PrinterSelection), makes the chosen printer the current printer with these
// settings and hands it back in selectedPrinter; Cancel and Esc hand back none
// and change nothing. The copies box and the colour box start at "1" and not
// ticked at every opening; the list proposes the current printer.

#include "ClassText.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

class FormSetupPrinter : public QDialog {
    Q_OBJECT
public:
    explicit FormSetupPrinter(QWidget *parent = nullptr);

    // language 0 English, 1 Italian; call before showing.
    void initialize(int language);

    // The result: the current printer after Ok, none after Cancel or Esc.
    QPrinter *selectedPrinter = nullptr;

    QLabel *Label1, *Label2;
    QComboBox *CmbStampanti;
    QLineEdit *TxtCopie;
    QCheckBox *ChkColore;
    QPushButton *cmdOk, *CmdEsci;

public slots:
    void cmdOk_Click();
    void CmdEsci_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void SetLanguage();

    int m_language = 0;
    TextBoxCollection m_textBoxes;
};
