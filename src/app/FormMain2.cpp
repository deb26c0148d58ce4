/*
 * Builds the main window for the alternative shell by handing FormMain the variant settings
 * returned by description().
 */
#include "FormMain2.h"

FormMain2::FormMain2(ModuleOrva::State &state, QWidget *parent) : FormMain(state, description(), parent) {}

MainWindowVariant FormMain2::description() {
    MainWindowVariant v;
    v.name = QStringLiteral("FormMain2");
    v.healthDisplay = false;
    v.addTakesLastEnabledGain = true;
    v.endsThroughApplication = true;
    return v;
}
