#pragma once
// A pseudo-terminal that the program opens as its serial port. The simulator keeps the
// master side; the slave's path is what the program opens. Dropping the link closes the
// terminal (the program sees its device vanish) and opens a fresh one.

#include "SimLink.h"

#include <QSocketNotifier>
#include <memory>

class PtyLink : public SimLink {
    Q_OBJECT
public:
    PtyLink(QString symlinkPath, bool pace, QObject *parent = nullptr);
    ~PtyLink() override;

    // Opens the terminal; false with error set when it cannot.
    bool open(QString &error);
    QString slavePath() const { return m_slavePath; }
    QString description() const override;
    int lineSpeed() const override;

signals:
    // A new terminal replaced the old one after a drop.
    void reopened(const QString &slavePath);

protected:
    void writeRaw(const QByteArray &bytes) override;
    void dropLink() override;
    bool holdsUnwritten() const override { return !m_pending.isEmpty(); }
    bool hasUnreadInput() const override;

private:
    void closeTerminal();
    void readMaster();
    void flushPending();

    QString m_symlinkPath;
    QString m_slavePath;
    int m_master = -1;
    int m_slave = -1; // held open so that the master never sees a hang-up between the program's sessions
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QByteArray m_pending;
};
