// The SEG-2 import as the file manager runs it: the file is imported into a
// recording beside it (or refused with the import's message), and the recording
// written is read back whole, as the viewer opens it.

#include "ClassFileOrvano.h"
#include "FuzzHarness.h"
#include "ModuleConversion.h"

#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("input.sg2"));
    const QString target = fuzzsupport::scratchFolder() + QStringLiteral("/imported.orv");
    // Both languages' messages, on alternate inputs.
    const int16_t language = size % 2 == 0 ? 0 : 1;
    if (!ModuleConversion::convertFromSeg2(path, target, language))
        return 0;
    ClassFileOrvano r;
    r.setNome(target);
    if (r.LeggiHeader() && r.readWholeSamples()) {
        fuzzsupport::observe("traces", r.numerocanali());
        fuzzsupport::observe("samples", r.NumeroCampioni());
        if (const auto last = std::as_const(r).channelSamples(r.numerocanali()); !last.empty())
            fuzzsupport::observe("last sample", last.back());
    }
    return 0;
}
