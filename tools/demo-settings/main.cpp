// Prepares the program folder of the demo (ORVANO_HOME) for a simulator on
// host:port. A new folder gets the settings the program starts with when it
// has none, written by the program's own procedures; an existing one keeps
// every setting but the link and the work folder, which change with each run
// (the simulator takes a free port).
// Usage: orvano-demo-settings host port work-folder
#include "ClassFile.h"
#include "ModuleOrva.h"
#include "ProgramFolder.h"
#include "Vb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: orvano-demo-settings host port work-folder\n");
        return 2;
    }
    const QString ini = programFolder() + QStringLiteral("/orvano.ini");
    ModuleOrva::State s;
    ModuleOrva::initializeDefault(s);
    int hideDisabledChannels = 0;
    if (QFileInfo::exists(ini)) {
        ModuleOrva::readIni(s);
        ClassFile file;
        file.setNome(ini);
        file.legge();
        hideDisabledChannels = Vb::cint(Vb::val(file.valore(QStringLiteral("Hide disabled channels"))));
    }
    s.link.communicationPortType = 1;
    s.link.winsockRemoteHost = args.at(1);
    s.link.winsockRemotePort = args.at(2);
    const QString workFolder = QDir(args.at(3)).absolutePath();
    // The configuration's name is kept in work.ini, which the demo writes only once.
    if (!ModuleOrva::SaveIni(s, workFolder, hideDisabledChannels, QString(), false)) {
        std::fprintf(stderr, "orvano-demo-settings: cannot write %s\n", qPrintable(ini));
        return 1;
    }
    return 0;
}
