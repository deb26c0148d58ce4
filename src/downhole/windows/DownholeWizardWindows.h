#pragma once
// Puts the wizard's step windows into the step machine's table. The program
// calls it when a wizard survey is opened, with what the shot step records with.

#include <functional>

class ClassCommunication;
class ClassSystem;
class QWidget;

struct DownholeWizardEnvironment {
    // The recognised instrument and its link (null while there is none).
    std::function<ClassSystem *()> system;
    std::function<ClassCommunication *()> communication;
    std::function<bool()> areBoostersEnabled;
    // The window the step windows are shown over.
    std::function<QWidget *()> owner;
};

void installDownholeWizardWindows(DownholeWizardEnvironment environment);
