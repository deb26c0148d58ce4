#include "ModuleChannel.h"

#include "DialogService.h"
#include "ModuleError.h"

namespace {
const QString kObject = QStringLiteral("Module - ModuleChannel");
}

namespace ModuleChannel {

ChannelPtr getChannelObjectByOrder(const ChannelList &channels, int position)
{
    ModuleError::Trace t(kObject, QStringLiteral("getChannelObjectByOrder"));
    if (position < 1 || position > static_cast<int>(channels.size()))
        return nullptr;
    return channels[static_cast<size_t>(position - 1)];
}

bool inputCoordinateValue(const QString &title, const QString &prompt, const QString &defaultText,
                          QString &value)
{
    ModuleError::Trace t(kObject, QStringLiteral("inputCoordinateValue"));
    const std::optional<QString> typed = Dialogs::inputBox(prompt, title, defaultText);
    if (!typed)
        return false;
    QString text = *typed;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    value = text;
    return true;
}

void AggiungiCanale(StructConfiguration &configuration)
{
    ModuleError::Trace t(kObject, QStringLiteral("AggiungiCanale"));
    t.step(10, [&] {
        const int n = configuration.numberOfChannels;
        if (n < 0 || n > StructConfiguration::kMaxChannels)
            throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
        StructChannel &c = configuration.channels[static_cast<size_t>(n)];
        c.id = QString::number(n);
        c.description.clear();
        c.gain = 0;
        c.spacing.clear();
        c.enabled = QStringLiteral("X");
        c.version.clear();
        c.locationX.clear();
        c.locationY.clear();
        c.locationZ.clear();
        c.delay = QStringLiteral("0");
    });
}

} // namespace ModuleChannel
