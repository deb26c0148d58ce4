/*
 * Reconciles the configuration's channels with the modules the system recognised.
 * checkToMatchChannels calls ModuleAcquisition::areChannelsMatched. Short of a full match, it asks
 * the user in English or Italian. The answer chooses between updateConfigurationFromSystem, which
 * rebuilds the channel list, and a plain copy of the firmware versions.
 */
#include "ModuleConfigurationMatch.h"

#include "DialogService.h"
#include "ModuleAcquisition.h"
#include "ModuleError.h"
#include "ModuleStrings.h"

namespace {
const QString kObject = QStringLiteral("Module - ModuleConfiguration");
}

namespace ModuleConfigurationMatch {

void checkToMatchChannels(const ClassSystem &system, ClassConfiguration &configuration, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("checkToMatchChannels"));
    // Only a result of 1 skips the question. A result of 0, meaning fewer enabled channels than
    // modules, still asks.
    if (ModuleAcquisition::areChannelsMatched(configuration, system) == 1) {
        ModuleAcquisition::matchChannelsVersion(system, configuration);
        return;
    }
    const int lingua = ModuleStrings::italianWhenOne(language);
    const QString text = ModuleStrings::getString3(
        QStringLiteral("The channels configuration does not match the system.\r\nDo you want update it?"),
        QStringLiteral(
            "La configurazione dei canali non corrisponde a quella riconosciuta.\r\nVuoi aggiornarla?"),
        lingua);
    const QString title =
        ModuleStrings::getString3(QStringLiteral("Configuration"), QStringLiteral("Configurazione"), lingua);
    if (Dialogs::msgBox(text, Dialogs::vbYesNo | Dialogs::vbQuestion, title) == Dialogs::vbYes)
        updateConfigurationFromSystem(system, configuration);
    else
        ModuleAcquisition::matchChannelsVersion(system, configuration);
}

// Modules are added in the system's order, with a disabled filler for each ID skipped since the
// last channel. For example, modules 2 and 5 give filler 1, module 2, fillers 3 and 4, then module
// 5. A module whose ID is not above the current count plus one gets no filler.
void updateConfigurationFromSystem(const ClassSystem &system, ClassConfiguration &configuration) {
    ModuleError::Trace t(kObject, QStringLiteral("updateConfigurationFromSystem"));
    configuration.clearChannels();
    for (const ChannelPtr &module : system.channels()) {
        const int n = configuration.getNumberOfChannels();
        const int d = module->id();
        for (int p = n + 1; p <= d - 1; ++p) {
            auto filler = std::make_shared<classChannelOrvano>();
            filler->init(static_cast<int16_t>(p), false, 0, QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), QString(), 0, QString());
            configuration.addChannel(filler);
        }
        configuration.addChannel(module);
    }
}

} // namespace ModuleConfigurationMatch
