#pragma once
// The main window of the alternative shell: the main window without its health
// display, whose battery gauge, booster lamps and poll live in the status
// window; it keeps its own position file, gives the workspace its own name, adds
// channels with the gain of the last enabled one and ends the program through
// the shell's application object when it closes.

#include "FormMain.h"

class FormMain2 : public FormMain {
    Q_OBJECT
public:
    explicit FormMain2(ModuleOrva::State &state, QWidget *parent = nullptr);

    static MainWindowVariant description();
};
