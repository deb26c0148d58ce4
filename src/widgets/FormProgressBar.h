#pragma once
// The small progress window of a processing run: a label saying what runs, a
// progress bar and a Break button. It listens to the run's progress object;
// while it is loaded the window that started the run is disabled, and it
// closes itself when the run ends.

#include "ClassString.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>

class ClassElaborationProgress;
class QLabel;
class QProgressBar;
class QPushButton;

class FormProgressBar : public QDialog {
    Q_OBJECT
public:
    explicit FormProgressBar(QWidget *owner = nullptr);
    ~FormProgressBar() override;

    void initialize(QWidget *sender, const QString &labelFunction, int16_t language,
                    ClassElaborationProgress *elaborationProgress, bool isBrealAvailable);

    bool isLoaded() const { return m_loaded; }
    // Share of the bar that is full, 0 to 1.
    double progressFraction() const;

    QLabel *lblProcess = nullptr;
    QProgressBar *prbProcess = nullptr;
    QPushButton *cmdBreak = nullptr;

public slots:
    void lElaborationProgress_startProcess(double minimum, double maximum);
    void lElaborationProgress_processing(double value, double minimum, double maximum);
    void lElaborationProgress_endProcess();
    void cmdBreak_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void formLoad();
    void formUnload();
    void setBarValue(double value);

    QPointer<QWidget> m_sender;
    ClassString m_language;
    QString m_labelFunction;
    QPointer<ClassElaborationProgress> m_progress;
    bool m_breakAvailable = false;
    bool m_initialized = false;
    bool m_loaded = false;
    double m_min = 0, m_max = 100, m_value = 0;
};
