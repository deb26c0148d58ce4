// Orvano: start-up of the seismograph management program.
#include "DialogService.h"
#include "ModuleError.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvano"));
    ModuleError::setRunningInIde();
    QMainWindow window;
    window.setWindowTitle(Dialogs::applicationTitle());
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
