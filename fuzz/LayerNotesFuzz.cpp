// The layer notes of the velocity-depth windows ("LayerNote.ini" in the
// program folder) as both windows read them when they open on a list of
// picks: the notes shown in the layer table when the stored list is the
// window's own; then one window closes with a note changed and writes the
// file back. The
// window's picks are those of the seeds, so that the fuzzer reaches both the
// list that matches and the lists that do not.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "DepthModel.h"
#include "FuzzExpect.h"
#include "FuzzHarness.h"
#include "LayerNotes.h"
#include "ProgramFolder.h"
#include "ProgramFolderFile.h"

#include <QDir>
#include <cmath>
#include <memory>

namespace {

// A stacked trace of one channel, 0.5 s at 1000 samples per second, and its view.
struct Stacked {
    ClassFileOrvano recording;
    ClassOrvanoGraphic view;
    Stacked() {
        recording.setSps(1000);
        recording.initialize(1, 500);
        for (int32_t i = 0; i < 500; ++i)
            recording.setCampione(1, i, static_cast<int32_t>(1000 * std::sin(i * 0.15)));
        view.initArrays(1);
    }
};

Stacked &stacked() {
    static Stacked s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    Stacked &s = stacked();
    const fuzzsupport::ProgramFolderFile file(data, size,
                                              QDir(programFolder()).filePath(LayerNotes::fileName()));
    auto nmos = std::make_shared<std::vector<ClassNormalMoveOut>>(2);
    (*nmos)[0].initialize(0.125, 1600);
    (*nmos)[1].initialize(0.25, 2000);
    std::vector<double> depth(301);
    for (size_t d = 0; d < depth.size(); ++d)
        depth[d] = 100.0 * std::sin(static_cast<double>(d) * 0.3);
    for (DepthTwin twin : {DepthTwin::Plov, DepthTwin::Zul}) {
        DepthModel model(twin);
        if (!model.initialize(depth, nmos, s.recording.getTimeLen(), s.recording, s.view,
                              fuzzsupport::scratchFolder(), 0, 2))
            continue;
        model.load();
        const std::vector<QStringList> rows = model.tableRows();
        QStringList shown;
        for (const QStringList &row : rows)
            shown << row.value(DepthLayers::noteColumn(twin));
        fuzzsupport::observe(twin == DepthTwin::Plov ? "notes shown" : "notes shown by the other window",
                             shown.join(QLatin1Char('|')));
        // The second window closes on the file as the input left it.
        if (twin == DepthTwin::Plov)
            continue;
        std::vector<QString> notes(rows.size() + 1);
        const int column = DepthLayers::noteColumn(twin);
        for (size_t r = 0; r < rows.size(); ++r)
            notes[r + 1] = rows[r].value(column);
        notes.back() += QStringLiteral(" (checked)");
        if (!model.closeWithNotes(notes))
            continue;
        // What the window wrote is what the next one reads: its list and every note.
        const LayerNotes::Stored stored = LayerNotes::loadDepthsNote();
        fuzzsupport::expect(LayerNotes::areEqualNmos(*nmos, s.recording.getTimeLen(), stored.nmos),
                            "the layer list written at closing reads back the same");
        for (QString &note : notes)
            note = LayerNotes::cleanNote(note);
        notes[0].clear();
        fuzzsupport::expect(stored.notes == notes, "the notes written at closing read back the same");
    }
    return 0;
}
