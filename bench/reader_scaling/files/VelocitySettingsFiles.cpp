// ZUL velocity laws of N lines: the law's four lines repeated with other
// values, as a file appended to by hand would hold them, and last the law in
// force (the last of repeated keys wins).

#include "ReaderFiles.h"
#include "ZulAnalysis.h"

namespace {

ReaderScaling::File make(int lines) {
    ZulAnalysis::VelocityLaw law;
    QStringList text;
    for (int k = 0; text.size() + 4 < lines; ++k) {
        law = {static_cast<int16_t>(1 + k % 3), QString::number(1000 + k % 900),
               QString::number(800 + k % 100), QString::number(3000 + k % 500)};
        text << ZulAnalysis::velocityFileText(law).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    text = text.mid(0, std::max(0, lines - 4));
    law = {2, QStringLiteral("1800"), QStringLiteral("900"), QStringLiteral("3000")};
    text << ZulAnalysis::velocityFileText(law).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return {ReaderScaling::crLfLines(text), {{QStringLiteral("law"), QStringLiteral("2 1800 900 3000")}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"velocity_settings", "lines", 500, make, {100000, 1000000}};
    return r;
}
