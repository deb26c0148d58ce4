#pragma once
// The "Change ID" dialog: gives the channel module that answers to one ID a new
// ID. Both IDs are picked from lists of 1 to 255; the dialog stays open after
// each change so that several modules can be renumbered one after another.

#include "ClassString.h"

#include <QDialog>

class ClassCommunication;
class ClassSystem;
class QComboBox;
class QLabel;
class QPushButton;

class FormModificaId : public QDialog {
    Q_OBJECT
public:
    explicit FormModificaId(QWidget *parent = nullptr);

    // The language and the instrument the change is sent to.
    void initialize(int language, ClassCommunication *communication, ClassSystem *system);

    // Sends the change of the module with `currentId` to `newId`.
    void ChangeID(int currentId, int newId);

    QLabel *Label1;
    QComboBox *ComboDa;
    QLabel *Label2;
    QComboBox *ComboA;
    QPushButton *CommandModifica;
    QPushButton *CommandAnnulla;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void CommandModifica_Click();

private:
    void Form_Load();
    void SetLanguage();

    ClassString m_string;
    ClassCommunication *m_communication = nullptr;
    ClassSystem *m_system = nullptr;
    bool m_loaded = false;
};
