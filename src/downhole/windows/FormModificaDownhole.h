#pragma once
// The shot record editor: changes the shot type, the depth and the enabling of
// one record of a classic downhole survey. The caller sets `risultato` to the
// record's lines, calls initialize, shows it modally and reads the three
// results, each empty when its field did not change. The dialog neither reads
// nor writes the survey file.

#include "ClassString.h"
#include "ClassText.h"
#include "RecordEditor.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FormModificaDownhole : public QDialog {
    Q_OBJECT
public:
    explicit FormModificaDownhole(QWidget *parent = nullptr);

    void initialize(int language);
    QString risultato;
    QString NuovaBattuta() const { return m_editor.NuovaBattuta; }
    QString NuovaProfondita() const { return m_editor.NuovaProfondita; }
    QString NuovaAbilitazione() const { return m_editor.NuovaAbilitazione; }

    QGroupBox *Frame1, *Frame2, *Frame3;
    QRadioButton *OptionP, *OptionDestro, *OptionSinistro, *OptionAbilitatoSi, *OptionAbilitatoNo;
    QLabel *Label3;
    QLineEdit *TextCorrente;
    QPushButton *CommandOk, *CommandAnnulla;

public slots:
    void CommandOk_Click();
    void CommandAnnulla_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void SetLanguage();
    void AccettaModifiche();
    void RifiutaModifiche();

    ClassString m_language;
    RecordEditor m_editor;
    TextBoxCollection m_textBoxes;
    bool m_byButton = false;
};
