// Imports SEG-2 files and exports each imported recording again, so that
// seg2_import_oracle.py can read every file on its own: for each SEG-2 file named
// on the command line, NAME.seg2 gives NAME.orv, then NAME_SEG2.sg2, NAME.saf
// and NAME_SEGY.sgy beside it. Exits 1 at the first file that fails.

#include "ModuleConversion.h"
#include "Seg2Reader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    using namespace ModuleConversion;
    for (int i = 1; i < argc; ++i) {
        const QString seg2 = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(seg2);
        const QString orv =
            info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".orv");
        Seg2Problem why;
        if (!importSeg2(seg2, orv, why)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], why.english.toLocal8Bit().constData());
            return 1;
        }
        if (convertToSeg2(orv, QStringLiteral("sg2"), false, 0) != ConversionDone ||
            convertToSaf(orv, true, 0, false) != ConversionDone ||
            convertToSegy(orv, QStringLiteral("sgy"), false, 0) != ConversionDone) {
            std::fprintf(stderr, "%s: an export failed\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
