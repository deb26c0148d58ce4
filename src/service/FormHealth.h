#pragma once
// The system status window: the head unit, the recognised boosters and the
// enabled channels of the configuration in one grid with ID, firmware version,
// supply voltage and temperature, kept current by polling the instrument without
// pause from the moment the window is shown until the user breaks or exits.

#include "ClassString.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class ClassCommunication;
class ClassConfiguration;
class ClassEvents;
class ClassSystem;
class classChannelOrvano;
class QPushButton;
class QTableWidget;

class FormHealth : public QDialog {
    Q_OBJECT
public:
    explicit FormHealth(QWidget *parent = nullptr);
    ~FormHealth() override;

    // `headUnitArmBuzzer` is the program's "Head Unit Arm Buzzer" setting, handed
    // to every health question of the head unit.
    void initialize(ClassConfiguration *configuration, int language, ClassSystem *system,
                    ClassCommunication *communication, ClassEvents *events, bool headUnitArmBuzzer = true);

    // A cell's text; row 0 is the header row, row 1 the head unit.
    QString cellText(int row, int column) const;
    int rowCount() const;
    // True while the window polls the instrument.
    bool isPolling() const { return m_polling; }
    // The head unit's last voltage and temperature texts, kept from one opening
    // of the window to the next while the program runs.
    static QString headUnitVoltage();
    static QString headUnitTemperature();
    static void forgetHeadUnitValues();

    QTableWidget *grdData;
    QPushButton *cmdBreak;
    QPushButton *cmdExit;

public slots:
    // Esc: breaks the polling, and closes once it is broken.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void cmdBreak_Click();
    void cmdExit_Click();
    void lCommunication_masterHealthChanged(int communicationResult, const QString &answer,
                                            const QString &internalVoltage, const QString &temperature);
    void lCommunication_boosterHealthChanged(int communicationResult, int id, const QString &answer,
                                             const QString &temperature, const QString &voltage);
    void lCommunication_channelHealthChanged(int communicationResult, int id, const QString &answer,
                                             const QString &internalVoltage);
    void lEvents_brokenEvent();

private:
    void Form_Load();
    void initializeControlsLabel();
    void initializeGrid();
    void Form_Activate();
    classChannelOrvano *getChannelById(int id) const;
    void updateGrid(bool doMaster, int boosterId, int channelId);
    void printOnCell(int row, int column, const QString &text);
    void unsubscribe();

    ClassConfiguration *m_configuration = nullptr;
    ClassSystem *m_system = nullptr;
    ClassCommunication *m_communication = nullptr;
    ClassEvents *lEvents = nullptr;
    ClassString m_string;
    bool m_buzzer = true;
    bool m_start = false;
    bool m_loaded = false;
    bool m_polling = false;
    bool m_active = false; // the activation's poll and wait are running
    int m_loadWidth = 0;
};
