// H/V windows files of N windows written by the window's own writer: windows
// of 256 samples at 100 samples per second on the default axis, as the H/V
// window collects them, each its own noise and start time.

#include "HvAnalysis.h"
#include "HvFiles.h"
#include "ModuleHV.h"
#include "ReaderFiles.h"

#include <QDateTime>

namespace {

ReaderScaling::File make(int windows) {
    HvAnalysis a;
    a.setSamplingRate(100);
    a.InitializeSettings(ModuleHV::defaultSettings());
    uint32_t state = 12345;
    const QDateTime start(QDate(2024, 3, 15), QTime(14, 32, 10));
    for (int k = 0; k < windows; ++k) {
        SignalWindow w;
        w.SamplesCount = 256;
        w.Sps = 100;
        w.StartTime = start.addSecs(3 * k).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        for (auto &component : w.Signal) {
            component.resize(256);
            for (double &v : component) {
                state = state * 1664525u + 1013904223u;
                v = static_cast<double>(static_cast<int32_t>(state >> 16) - 32768);
            }
        }
        if (!a.AddSignalWindow(w))
            return {};
    }
    const SignalWindow &last = a.Windows().back();
    return {HvFiles::encodeWindowsFile(a),
            {{QStringLiteral("windows added"), ReaderScaling::number(windows)},
             {QStringLiteral("last window"), QStringLiteral("%1 %2 %3")
                                                 .arg(last.StartTime)
                                                 .arg(last.SamplesCount)
                                                 .arg(last.Signal[2].back(), 0, 'g', 17)}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"hv_windows_file", "windows", 500, make, {100000, 1000000}};
    return r;
}
