#pragma once
// Shared helpers for the tests: a fresh program folder, scripted dialogs, a
// fake clock, running clocks that can be stepped and a sound player that notes
// what it was asked to play.

#include "DialogService.h"
#include "SoundPlayer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

// Points ORVANO_HOME at a fresh temporary folder for the life of the object.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// One dialog the program showed.
struct ShownDialog {
    enum Kind { Message, Input, OpenFile, OpenFiles, SaveFile, Folder } kind;
    QString title;
    QString text;    // message text or input prompt
    int buttons = 0; // the message-box style value (buttons | icon | default)
    QString defaultText;
};

// Replaces the dialog service while alive. Answers are taken in order; when none
// is queued a message gets its first button's answer (OK, Abort, Yes, Retry),
// an input box its default text, and file dialogs an empty answer (Cancel).
class ScriptedDialogs : public Dialogs::DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answerMessage(int answer) { m_messages.push_back(answer); }
    // Takes back the message answer queued last while no message has used it
    // (for an answer to a question that may not come); true when there was one.
    bool withdrawMessageAnswer() {
        if (m_messages.empty())
            return false;
        m_messages.pop_back();
        return true;
    }
    void answerInput(std::optional<QString> answer) { m_inputs.push_back(std::move(answer)); }
    void answerFile(QString path) { m_files.push_back(std::move(path)); }
    void answerFiles(QStringList paths) { m_fileLists.push_back(std::move(paths)); }

    const std::vector<ShownDialog> &shown() const { return m_shown; }
    // The texts of the message boxes shown, in order.
    QStringList messageTexts() const;
    void clear() { m_shown.clear(); }

    int message(const QString &text, int buttons, const QString &title) override;
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override;
    QString openFile(const Dialogs::FileDialogRequest &request) override;
    QStringList openFiles(const Dialogs::FileDialogRequest &request) override;
    QString saveFile(const Dialogs::FileDialogRequest &request) override;
    QString folder(const Dialogs::FileDialogRequest &request) override;

private:
    QString nextFile();
    std::deque<int> m_messages;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
    std::deque<QStringList> m_fileLists;
    std::vector<ShownDialog> m_shown;
};

// Installs a settable wall clock while alive.
class FakeClock {
public:
    explicit FakeClock(QDateTime start);
    ~FakeClock();
    void set(QDateTime t) { m_now = std::move(t); }
    void advance(double seconds) { m_now = m_now.addMSecs(static_cast<qint64>(seconds * 1000.0)); }
    QDateTime now() const { return m_now; }

private:
    QDateTime m_now;
};

// While alive, no file of the process can grow beyond `bytes`: the system refuses
// the write as a full disk would. Only where the system can limit file sizes
// (available() says so); elsewhere it does nothing.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    static bool available();

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// Replaces the PC's sound while alive and notes what was asked of it: "beep",
// "loop <file>", "stop".
class RecordingSoundPlayer : public SoundPlayer {
public:
    RecordingSoundPlayer() { SoundPlayer::install(this); }
    ~RecordingSoundPlayer() override { SoundPlayer::install(nullptr); }
    void beep() override { calls << QStringLiteral("beep"); }
    void play(const QString &file) override { calls << QStringLiteral("loop ") + file; }
    void stop() override { calls << QStringLiteral("stop"); }
    QStringList calls;
};

// Installs a wall clock that runs in real time from `start` while alive; jump()
// steps it as NTP or a change of daylight saving time would.
class RunningClock {
public:
    explicit RunningClock(const QDateTime &start);
    ~RunningClock();
    void jump(double seconds) { m_offsetMs += static_cast<qint64>(seconds * 1000.0); }
    // From now on, whenever events run, steps the clock an hour back and two
    // forward in turn every `intervalMs`.
    void keepStepping(int intervalMs);

private:
    QElapsedTimer m_timer;
    qint64 m_offsetMs = 0;
    QTimer m_stepper;
    bool m_back = true;
};

// Installs a monotonic clock that runs in real time while alive; advance() moves
// it on, as if that much time had passed.
class AdvancingMonotonicClock {
public:
    AdvancingMonotonicClock();
    ~AdvancingMonotonicClock();
    void advance(double seconds) { m_offset += seconds; }

private:
    QElapsedTimer m_timer;
    double m_offset = 0.0;
};

} // namespace testsupport
