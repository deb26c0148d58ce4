// Orvano: start-up of the seismograph management program.
#include "DialogService.h"
#include "FrmLingua.h"
#include "ModuleError.h"
#include "ModuleOrva.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvano"));
    auto &s = ModuleOrva::state();
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("?"))
        Dialogs::msgBox(ModuleOrva::versionInfoText(), Dialogs::vbOKOnly | Dialogs::vbInformation,
                        QStringLiteral("Info"));
    ModuleError::setRunningInIde();
    ModuleOrva::setLanguageChooser([](ModuleOrva::State &st, int language) {
        FrmLingua dialog;
        dialog.initialize(language);
        dialog.exec();
        if (dialog.chosenLanguage() >= 0)
            st.settingLanguage = dialog.chosenLanguage();
    });
    ModuleOrva::initializeDefault(s);
    ModuleOrva::readIni(s);
    ModuleOrva::chooseTransport(s);
    QMainWindow window;
    window.setWindowTitle(Dialogs::applicationTitle());
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
