// Layer notes of N layers, written by the velocity-depth window's own writer:
// the list of an analysis of N - 1 picks with a note for each layer. The
// window the target opens has a list of its own, so it shows none of them.

#include "LayerNotes.h"
#include "ReaderFiles.h"
#include "TextFile.h"

namespace {

ReaderScaling::File make(int layers) {
    std::vector<ClassNormalMoveOut> picks(static_cast<size_t>(std::max(1, layers - 1)));
    std::vector<QString> notes(1);
    for (size_t k = 0; k < picks.size(); ++k) {
        picks[k].initialize((1000 + static_cast<double>(k)) / 10000.0, 1500 + static_cast<double>(k % 1000));
        notes.push_back(QStringLiteral("layer %1: sand and gravel").arg(k + 1));
    }
    notes.push_back(QStringLiteral("below the last pick"));
    // The window's own layers: its two picks and the layer below them.
    const QString shown = QStringLiteral("||Data not reliable.");
    return {
        TextFile::encode(LayerNotes::toText(picks, 1.0, notes)),
        {{QStringLiteral("notes shown"), shown}, {QStringLiteral("notes shown by the other window"), shown}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"layer_notes", "layers", 500, make, {100000, 1000000}};
    return r;
}
