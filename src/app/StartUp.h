#pragma once
// Start-up of the program: the link and the instrument model, the "?" version
// box, the tables, the configurations folder, the settings, the transport, and
// the main window.

#include <QStringList>
#include <functional>
#include <memory>

class ClassApplication;
class FormMain;

namespace ModuleOrva {

struct State;

// Runs start-up on the state and returns the main window, loaded and shown.
// The window is deleted when closed. The build's switch decides the shell.
FormMain *Main(State &state, const QStringList &arguments);

enum class Shell {
    Standard,    // the main window with its health display
    Alternative, // the status window and the second main window, FormMain2
};
// The shell the build's switch selects.
Shell configuredShell();
// The build's switch of the reflection processing window on seismogram panels.
bool configuredAnalysisOnControl();
// Start-up in the given shell.
FormMain *Main(State &state, const QStringList &arguments, Shell shell);
// The alternative shell's application object for the state (its status window
// reads the state's link, model and settings); start-up creates it. Tests give
// a shorter poll and their own end of the event loop.
std::shared_ptr<ClassApplication> createApplication(State &state, int pollIntervalMs = 15000,
                                                    std::function<void(int exitCode)> quit = {});

} // namespace ModuleOrva
