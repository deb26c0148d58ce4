#pragma once
// Start-up of the program: the link and the instrument model, the "?" version
// box, the tables, the configurations folder, the settings, the transport, and
// the main window.

#include <QStringList>

class FormMain;

namespace ModuleOrva {

struct State;

// Runs start-up on the state and returns the main window, loaded and shown.
// The window is deleted when closed.
FormMain *Main(State &state, const QStringList &arguments);

} // namespace ModuleOrva
