#pragma once
// The file settings: whether a file name is asked when a recording is saved,
// and the extension and automatic conversion of the SEG-2 and SEG-Y copies.
// Ok stores them in the program's settings and saves "orvano.ini" and
// "work.ini" at once; Cancel changes nothing.

#include "ClassString.h"

#include <QDialog>
#include <QString>

namespace ModuleOrva {
struct State;
}

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormSetupFile : public QDialog {
    Q_OBJECT
public:
    explicit FormSetupFile(QWidget *parent = nullptr);

    // The settings to edit and what the settings file is saved with: the main
    // window's work folder, its "Hide disabled channels" state and the name of
    // its current configuration.
    void initialize(int language, ModuleOrva::State &state, const QString &workFolder,
                    int hideDisabledChannels, const QString &configurationName);

    // False when Ok stored the settings but a settings file could not be written.
    bool saved() const { return m_saved; }

    QCheckBox *chkFileNameRequired;
    QGroupBox *Frame1;
    QLabel *Label6;
    QLineEdit *TxtSeg2;
    QCheckBox *ChkAutomaticConversionSeg2;
    QGroupBox *Frame2;
    QLabel *Label7;
    QLineEdit *TxtSegy;
    QCheckBox *ChkAutomaticConversionSegY;
    QPushButton *Command1;
    QPushButton *Command2;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void Command1_Click();

private:
    void Form_Load();
    void SetLanguage();

    ModuleOrva::State *m_state = nullptr;
    QString m_workFolder;
    int m_hideDisabledChannels = 0;
    QString m_configurationName;
    ClassString m_string;
    bool m_loaded = false;
    bool m_saved = true;
};
