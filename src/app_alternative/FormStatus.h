#pragma once
// The status window of the alternative shell: the head unit's battery gauge,
// one lamp for each of the eight boosters, and the health poll. It follows
// every health answer of the link, whoever asked for it.

#include "ModuleGauges.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class ClassCommunication;
class ClassString;
class ClassSystem;
class QLabel;
class QPushButton;
class QTimer;
class ShapeControl;

class FormStatus : public QWidget {
    Q_OBJECT
public:
    // What the poll reads besides the link and the instrument model: the
    // "Head Unit Arm Buzzer" setting and the program-wide last head-unit
    // voltage text, which each poll keeps current.
    struct Settings {
        std::function<bool()> headUnitArmBuzzer;
        QString *lastInternalVoltage = nullptr;
    };

    // The poll's period is 15000 ms; tests give a shorter one.
    explicit FormStatus(int pollIntervalMs = 15000, QWidget *parent = nullptr);
    ~FormStatus() override;

    void initialize(ClassSystem *system, ClassCommunication *communication, int language, Settings settings);
    // Switches the poll on (the next tick a full period later) or off.
    void setEnable(bool enable);
    bool enable() const { return m_enable; }
    // Closes the window for good (a user cannot close it).
    void unload();
    // Loads the window (also done by the first show).
    void Form_Load();

    QLabel *Label14, *lblTensione, *Label1;
    ShapeControl *ShapeC;
    ModuleGauges::BatteryBars Shape2{};
    ModuleGauges::BoosterLamps shpBooster{};
    std::array<QLabel *, 8> lblBoosterNumber{};
    QPushButton *cmdHide;
    QTimer *tmrMaster;

public slots:
    void cmdHide_Click();
    void TmrMaster_Timer();
    void lSystem_disconnected();
    void lCommunication_masterHealthChanged(int communicationResult, const QString &answer,
                                            const QString &internalVoltage, const QString &temperature);
    void lCommunication_boosterHealthChanged(int communicationResult, int id, const QString &answer,
                                             const QString &temperature, const QString &voltage);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setLanguage();
    void fitTitle();

    QPointer<ClassSystem> lSystem;
    QPointer<ClassCommunication> lCommunication;
    std::unique_ptr<ClassString> m_language;
    Settings m_settings;
    QString m_lastVoltageWhenUnbound;
    bool m_enable = false;
    bool m_loaded = false;
    bool m_unloading = false;
    // How far the controls were moved right of their designed places.
    int m_contentShift = 0;
};
