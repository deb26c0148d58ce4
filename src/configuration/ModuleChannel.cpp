/*
 * Helpers that act on channel data held elsewhere: swapping two channels inside a recording
 * object, picking a channel from a 1-based list, reading a coordinate typed by the user and
 * filling a fresh channel entry of a configuration record. The functions share no state, and each
 * one reports its name to the error trace through kObject. AggiungiCanale expects the caller to
 * have set numberOfChannels to the entry it wants filled.
 */
#include "ModuleChannel.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"

namespace {
const QString kObject = QStringLiteral("Module - ModuleChannel");
}

namespace ModuleChannel {

void switchChannels(ClassFileOrvano &recording, int16_t a, int16_t b) {
    ModuleError::Trace t(kObject, QStringLiteral("switchChannels"));
    // Each value of channel a is kept in a local before a is overwritten, so that b receives the
    // old value of a; every swap below follows this keep-then-overwrite order.
    const bool enabled = recording.abilitato(a);
    recording.setAbilitato(a, recording.abilitato(b));
    recording.setAbilitato(b, enabled);
    // get and set are pointers to a text getter and setter of the recording, so one lambda swaps
    // every text property listed after it.
    auto swapText = [&](QString (ClassFileOrvano::*get)(int16_t) const,
                        void (ClassFileOrvano::*set)(int16_t, const QString &)) {
        const QString kept = (recording.*get)(a);
        (recording.*set)(a, (recording.*get)(b));
        (recording.*set)(b, kept);
    };
    swapText(&ClassFileOrvano::Descrizione, &ClassFileOrvano::setDescrizione);
    swapText(&ClassFileOrvano::Guadagno, &ClassFileOrvano::setGuadagno);
    swapText(&ClassFileOrvano::intervallo, &ClassFileOrvano::setIntervallo);
    swapText(&ClassFileOrvano::invertito, &ClassFileOrvano::setInvertito);
    swapText(&ClassFileOrvano::peak, &ClassFileOrvano::setPeak);
    swapText(&ClassFileOrvano::offset, &ClassFileOrvano::setOffset);
    swapText(&ClassFileOrvano::CoordinataX, &ClassFileOrvano::setCoordinataX);
    swapText(&ClassFileOrvano::CoordinataY, &ClassFileOrvano::setCoordinataY);
    swapText(&ClassFileOrvano::CoordinataZ, &ClassFileOrvano::setCoordinataZ);
    // The samples are swapped as whole vectors, in the same keep-then-overwrite order.
    const std::vector<int32_t> kept = recording.getChannelSamples(a);
    recording.setChannelSamples(a, recording.getChannelSamples(b));
    recording.setChannelSamples(b, kept);
}

ChannelPtr getChannelObjectByOrder(const ChannelList &channels, int position) {
    ModuleError::Trace t(kObject, QStringLiteral("getChannelObjectByOrder"));
    // Example: with three channels, position 1 gives element 0 and position 3 gives element 2; 0
    // or 4 give null.
    if (position < 1 || position > static_cast<int>(channels.size()))
        return nullptr;
    return channels[static_cast<size_t>(position - 1)];
}

bool inputCoordinateValue(const QString &title, const QString &prompt, const QString &defaultText,
                          QString &value) {
    ModuleError::Trace t(kObject, QStringLiteral("inputCoordinateValue"));
    const std::optional<QString> typed = Dialogs::inputBox(prompt, title, defaultText);
    // An empty optional is how the dialog reports Cancel.
    if (!typed)
        return false;
    QString text = *typed;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    value = text;
    return true;
}

void AggiungiCanale(StructConfiguration &configuration) {
    ModuleError::Trace t(kObject, QStringLiteral("AggiungiCanale"));
    t.step(10, [&] {
        const int n = configuration.numberOfChannels;
        if (n < 0 || n > StructConfiguration::kMaxChannels)
            throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
        // The entry index equals the count itself. Example: numberOfChannels 3 fills entry 3 with
        // ID "3", so callers raise the count before calling.
        StructChannel &c = configuration.channels[static_cast<size_t>(n)];
        c.id = QString::number(n);
        c.description.clear();
        c.gain = 0;
        c.spacing.clear();
        // "X" is the enabled mark that getNumberOfEnabledChannels counts.
        c.enabled = QStringLiteral("X");
        c.version.clear();
        c.locationX.clear();
        c.locationY.clear();
        c.locationZ.clear();
        c.delay = QStringLiteral("0");
    });
}

} // namespace ModuleChannel
