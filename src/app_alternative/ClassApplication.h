#pragma once
// The application object of the alternative shell: it shows the status window
// at start, pauses the status window's poll while an acquisition runs, and ends
// the program when the shell's main window closes.

#include "FormStatus.h"

#include <QPointer>
#include <functional>
#include <memory>

class ClassCommunication;
class ClassSystem;

class ClassApplication {
public:
    struct Environment {
        ClassSystem *system = nullptr;
        ClassCommunication *communication = nullptr;
        FormStatus::Settings statusSettings;
        // Leaves the event loop with an exit code (QCoreApplication::exit unless a test replaces it).
        std::function<void(int exitCode)> quit;
        int pollIntervalMs = 15000;
    };

    explicit ClassApplication(Environment environment);
    ~ClassApplication();
    ClassApplication(const ClassApplication &) = delete;
    ClassApplication &operator=(const ClassApplication &) = delete;

    void initialize(int language);
    // Prepares the status window and shows it, modeless and without an owner.
    void startApp();
    // Closes the status window and then every other open window the ordinary
    // way, so that their own save questions run, and leaves the event loop
    // with code 0.
    void endApp();
    // Stops the status window's poll.
    void startAcquisition();
    // Starts it again: the next poll comes a full period later.
    void endAcquisition();
    int language() const { return m_language; }

    FormStatus *statusWindow() const { return m_status; }

private:
    void resetValues();

    Environment m_environment;
    int m_language = 0;
    QPointer<FormStatus> m_status;
    bool m_ending = false;
};
