#include "BatteryLog.h"

#include "ClassFile.h"
#include "ProgramFolder.h"

#include <optional>

namespace BatteryLog {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

QString path() {
    return programFolder() + QStringLiteral("/test battery.dat");
}

std::vector<Record> read(const QString &fileName) {
    ClassFile file;
    file.setNome(fileName);
    const QString text = file.esiste() ? file.legge() : QString();
    std::vector<Record> records;
    std::optional<Record> pending;
    bool pendingHasVoltage = false;
    auto close = [&] {
        if (pending && pendingHasVoltage && pending->time.isValid())
            records.push_back(*pending);
        pending.reset();
        pendingHasVoltage = false;
    };
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        QString key;
        QString value;
        if (!ClassFile::stringa2vocevalore(line, key, value))
            continue;
        if (key == QLatin1String("DateTime")) {
            close();
            pending = Record{QDateTime::fromString(value, kDateFormat), 0};
        } else if (key == QLatin1String("Battery") && pending && !pendingHasVoltage) {
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok) {
                // A voltage that is no number spoils its record.
                pending.reset();
                continue;
            }
            pending->volts = v;
            pendingHasVoltage = true;
        }
    }
    close();
    return records;
}

bool append(const QString &fileName, const QDateTime &when, const QString &voltage) {
    ClassFile file;
    file.setNome(fileName);
    return file.append(QStringLiteral("DateTime=") + when.toString(kDateFormat) + QStringLiteral("\r\n") +
                       QStringLiteral("Battery=") + voltage + QStringLiteral("\r\n"));
}

bool reset(const QString &fileName) {
    ClassFile file;
    file.setNome(fileName);
    return file.writeFile(fileName, QString());
}

} // namespace BatteryLog
