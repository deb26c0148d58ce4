#pragma once
// Progress and cancel of one long processing run. The computation calls
// startProcess, processing and endProcess (these are signals: calling them tells
// every listener at once); a progress window or the processing window listens.
// The break flag is set by breakProcess and never cleared.

#include <QObject>

class ClassElaborationProgress : public QObject {
    Q_OBJECT

public:
    explicit ClassElaborationProgress(QObject *parent = nullptr) : QObject(parent) {}

    bool doBreak() const { return m_break; }
    // Asks the run to stop (the Break button of the progress window).
    void breakProcess() { m_break = true; }

signals:
    void processing(double value, double minimum, double maximum);
    void startProcess(double minimum, double maximum);
    void endProcess();

private:
    bool m_break = false;
};
