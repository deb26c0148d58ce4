#pragma once
// The H/V configuration window: the sampling rate and the total time of one H/V
// measurement, and "Start", which records it as a chain of recordings that feed
// the real-time H/V window, joins them, shows the joined recording and exports
// it to SAF (HvAcquisitionRun). English and Italian.
//
// The main window's "Tools", "H/V", "New" opens it:
//     auto *w = new frmConfiguration(runPort);
//     w->initialize(configuration, workFolder, &communication, QString(), mainWindow, language);
//     w->show();
// or, in one call, openHvConfiguration(...). The window writes the rate and
// the total time into the configuration it is given (and its file), records on
// a copy, and keeps its sender disabled until it closes.

#include "ClassString.h"
#include "HvAcquisitionRun.h"

#include <QDialog>
#include <QPointer>

class ClassCommunication;
class ClassConfiguration;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmConfiguration : public QDialog, public HvWindowHost {
    Q_OBJECT
public:
    // The port reaches the instrument and the viewer; it must outlive the window.
    explicit frmConfiguration(HvRunPort *port, QWidget *parent = nullptr);

    void initialize(ClassConfiguration *configuration, const QString &workFolder,
                    ClassCommunication *communication, const QString &survej, QWidget *sender, int language);
    ClassConfiguration *configuration() const { return m_configuration; }
    ClassCommunication *communication() const { return m_communication; }
    bool isRunning() const { return m_running; }
    // What the last Start did.
    const HvAcquisitionRun::Result &lastRun() const { return m_lastRun; }

    // HvWindowHost: the real-time H/V window.
    void closeHvWindows() override;
    void handOver(const QString &workFolder, int32_t sps, SignalWindow window) override;

    QLabel *label2;
    QComboBox *cboSps;
    QLabel *Label15;
    QLineEdit *txtTime;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void setLanguage();
    bool DatiModificati() const;
    void SalvaLeModifiche();

    HvRunPort *m_port;
    ClassConfiguration *m_configuration = nullptr;
    QString m_workFolder;
    ClassCommunication *m_communication = nullptr;
    QString m_survey;
    QPointer<QWidget> m_sender;
    ClassString m_string;
    bool m_loaded = false;
    bool m_running = false;
    HvAcquisitionRun::Result m_lastRun;
};

// Creates, initialises and shows the H/V configuration window (non-modal); the
// window deletes itself when it closes.
frmConfiguration *openHvConfiguration(HvRunPort *port, ClassConfiguration *configuration,
                                      const QString &workFolder, ClassCommunication *communication,
                                      QWidget *sender, int language);
