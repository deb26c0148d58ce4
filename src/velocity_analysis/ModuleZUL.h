#pragma once
// How the program opens the ZUL analysis window: the viewer's "Show ZUL
// elaboration" reaches it through its hook table, filled at start-up.

class ClassFileOrvano;
class ClassOrvanoGraphic;
class QWidget;

namespace ModuleZUL {

// A new, empty report replaces the program's one, then the window opens
// modally on the recording (never changed) with its own copy of the view
// model; returns when it closes.
void openZulWindow(QWidget *owner, ClassFileOrvano &recording, ClassOrvanoGraphic &view, int language);

} // namespace ModuleZUL
