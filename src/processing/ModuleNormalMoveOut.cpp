/*
 * Keeps a pick list ordered as it grows and turns it to and from the text of the pick file. addNmo
 * finds each new pick's place by binary search on the time0-then-velocity order. nmosText writes
 * the list and nmosFromText reads it back group by group. saveNmos and loadNmos carry that text
 * through TextFile to the path nmosFileName builds in the program folder.
 */
#include "ModuleNormalMoveOut.h"

#include "ProgramFolder.h"
#include "TextFile.h"
#include "Vb.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace ModuleNormalMoveOut {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kGroup = QStringLiteral("[NMO]");
} // namespace

int addNmo(double time0, double velocity, std::vector<ClassNormalMoveOut> &list, double limit) {
    if (time0 < 0 || time0 > limit)
        return -1;
    // The list is in order: the place after the last pick not above the new one.
    const auto at =
        std::upper_bound(list.begin(), list.end(), std::pair{time0, velocity},
                         [](const std::pair<double, double> &v, const ClassNormalMoveOut &n) {
                             // upper_bound finds the first pick that is greater than the new pair.
                             // With picks (0.1, 1500), (0.2, 1500) and (0.2, 1800), a new (0.2,
                             // 1500) goes in at index 2, before the 1800 pick, and the call
                             // returns 3.
                             return v.first < n.time0() || (v.first == n.time0() && v.second < n.velocity());
                         });
    ClassNormalMoveOut pick;
    pick.initialize(time0, velocity);
    const auto inserted = list.insert(at, pick);
    return static_cast<int>(inserted - list.begin()) + 1;
}

QString nmosText(const std::vector<ClassNormalMoveOut> &list) {
    QString content = QStringLiteral("Version=1") + kCrLf;
    for (const ClassNormalMoveOut &n : list)
        content += kGroup + kCrLf + n.toString();
    return content;
}

std::vector<ClassNormalMoveOut> nmosFromText(const QString &text) {
    std::vector<ClassNormalMoveOut> list;
    // Only CR LF splits lines, so a text with bare LF endings is one long line here and gives no
    // picks.
    const QStringList lines = text.split(kCrLf);
    bool inGroup = false, haveTime = false, haveVelocity = false;
    double time0 = 0, velocity = 0;
    // Emits the group that is ending, with whatever values it has read, so a group with neither
    // key still gives a pick at 0, 0.
    const auto close = [&] {
        if (!inGroup)
            return;
        ClassNormalMoveOut pick;
        pick.initialize(time0, velocity);
        list.push_back(pick);
    };
    for (const QString &line : lines) {
        if (line == kGroup) {
            close();
            inGroup = true;
            haveTime = haveVelocity = false;
            time0 = velocity = 0;
            continue;
        }
        // Lines before the first group, "Version=1" among them, are skipped.
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QStringView key = QStringView(line).left(equals);
        // Key matching is case-sensitive, and a repeated key later in the same group is ignored.
        if (!haveTime && key == QLatin1String("Time0")) {
            time0 = Vb::val(line.mid(equals + 1));
            haveTime = true;
        } else if (!haveVelocity && key == QLatin1String("Velocity")) {
            velocity = Vb::val(line.mid(equals + 1));
            haveVelocity = true;
        }
    }
    close();
    return list;
}

QString nmosFileName() {
    QString folder = programFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("NMOs.ini");
}

bool saveNmos(const std::vector<ClassNormalMoveOut> &list) {
    return TextFile::writeBytes(nmosFileName(), TextFile::encode(nmosText(list)));
}

std::vector<ClassNormalMoveOut> loadNmos() {
    QByteArray bytes;
    if (!QFileInfo::exists(nmosFileName()) || !TextFile::readBytes(nmosFileName(), bytes))
        return {};
    return nmosFromText(TextFile::decode(bytes));
}

} // namespace ModuleNormalMoveOut
