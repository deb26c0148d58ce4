#pragma once
// Puts the wizard's step windows into the step machine's table. The program
// calls it at start and fills hooks() with what the shot step records with;
// the windows read the hooks each time they open.

#include <functional>

class ClassCommunication;
class ClassSystem;
class QWidget;

namespace DownholeWizardWindows {

struct Hooks {
    // The recognised instrument and its link (null while there is none).
    std::function<ClassSystem *()> system;
    std::function<ClassCommunication *()> communication;
    std::function<bool()> areBoostersEnabled;
    // The window the step windows are shown over.
    std::function<QWidget *()> owner;
};
Hooks &hooks();

} // namespace DownholeWizardWindows

void installDownholeWizardWindows();
