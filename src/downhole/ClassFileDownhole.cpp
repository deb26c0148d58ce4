/*
 * Writes the entry as the six lines of its survey-file block, with the shot type and the chosen
 * channel as plain integers, the channel being -1 when none was set.
 */
#include "ClassFileDownhole.h"

#include "ModuleDownhole.h"

QString ClassFileDownhole::toString() const {
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    s += QStringLiteral("FileDownHoleClass") + crlf;
    s += QStringLiteral("Version=1") + crlf;
    s += QStringLiteral("Depth=") + ModuleDownhole::depthText(depth) + crlf;
    s += QStringLiteral("Shot type=") + QString::number(shotType) + crlf;
    s += QStringLiteral("File name=") + ModuleDownhole::oneLine(fileName) + crlf;
    s += QStringLiteral("Selected channel=") + QString::number(m_horizontalChannel) + crlf;
    return s;
}
