// The battery plot of the diagnostic window over a log of one year of continuous
// testing (a reading every 15 s: about 2.1 million records, 92 MB). Times the
// window's first plot, then one battery reading (a record appended, the plot
// redrawn) and one resize of the window, each the best of a few rounds, and
// prints last "ratio: <the slower of reading and resize / 20 ms>" (below 1 is the
// target: the plot must not hold the window up, however long the log).
//
// The reading is timed as its file and drawing work: the record appended as the
// timer appends it, and the redraw through a one-pixel resize, which redraws the
// failure bars as well (no instrument answers here).

#include "BatteryLog.h"
#include "BenchRatio.h"
#include "Clock.h"
#include "DialogService.h"
#include "FormDiagnostic.h"
#include "OffscreenApplication.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr double kLimitMs = 20.0;
constexpr int kRounds = 5;

bool writeYearLog(const QString &path, const QDateTime &end) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 records = 365LL * 5760;
    QDateTime t = end.addSecs(-15 * records);
    QByteArray buffer;
    buffer.reserve(1 << 22);
    for (qint64 i = 0; i < records; ++i) {
        buffer += "DateTime=";
        buffer += t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        buffer += "\r\nBattery=";
        buffer += QByteArray::number(11.5 + (i % 20) * 0.1, 'f', 1).rightJustified(4, '0');
        buffer += "\r\n";
        t = t.addSecs(15);
        if (buffer.size() > (1 << 22) - 64) {
            if (file.write(buffer) != buffer.size())
                return false;
            buffer.clear();
        }
    }
    return file.write(buffer) == buffer.size();
}

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("ORVANO_HOME", home.path().toLocal8Bit());
    const QDateTime now = QDateTime::currentDateTime();
    Clock::setSource([&] { return now; });
    if (!writeYearLog(BatteryLog::path(), now.addSecs(-15))) {
        std::fprintf(stderr, "could not write the log\n");
        return 1;
    }
    const double megabytes = static_cast<double>(QFile(BatteryLog::path()).size()) / 1e6;

    FormDiagnostic window;
    window.initConfiguration(1, {1});
    window.initialize(0, nullptr, nullptr, nullptr, nullptr, QStringLiteral("TCP/IP"));
    QElapsedTimer timer;
    timer.start();
    window.show();
    const double firstMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const int width = window.width(), height = window.height();

    double tickMs = std::numeric_limits<double>::infinity();
    double resizeMs = std::numeric_limits<double>::infinity();
    for (int round = 0; round < kRounds; ++round) {
        timer.restart();
        if (!BatteryLog::append(BatteryLog::path(), now, QStringLiteral("12.6")))
            return 1;
        window.resize(width + 1, height);
        tickMs = std::min(tickMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        window.resize(width, height);
        resizeMs = std::min(resizeMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("battery log of one year: %.1f MB\n", megabytes);
    std::printf("first plot:  %.3f ms\n", firstMs);
    std::printf("one reading: %.3f ms\n", tickMs);
    std::printf("one resize:  %.3f ms\n", resizeMs);
    BenchRatio::print(std::max(tickMs, resizeMs) / kLimitMs);
    return 0;
}
