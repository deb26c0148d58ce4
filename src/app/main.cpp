// Orvano: the seismograph management program.
#include "AppWindows.h"
#include "ModuleControls.h"
#include "ModuleOrva.h"
#include "OrvanoApplication.h"
#include "QtDialogService.h"
#include "QtSoundPlayer.h"
#include "StartUp.h"
#include "frmSalva.h"

#include <QApplication>

int main(int argc, char **argv) {
    OrvanoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvano"));
    QtDialogs::install();
    ModuleControls::fitCaptionsOfEveryWindow();
    QtSoundPlayer sound;
    SoundPlayer::install(&sound);
    installSaveDialog();
    // The windows are installed on the same state that Main then uses.
    ModuleOrva::installDefaultWindows(ModuleOrva::state());
    QStringList arguments = QApplication::arguments();
    // This drops the program path, so a lone "?" on the command line reaches Main as a list of one
    // entry.
    arguments.removeFirst();
    // Without a main window the program ends with code 1 and never enters the event loop.
    if (!ModuleOrva::Main(ModuleOrva::state(), arguments))
        return 1;
    return QApplication::exec();
}
