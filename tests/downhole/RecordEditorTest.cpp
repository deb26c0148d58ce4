// The record editor's results: only changed fields come back, and odd records
// open as they are.
#include "RecordEditor.h"

#include <gtest/gtest.h>

namespace {

// Checks RecordEditor: after load() of a CRLF key=value record and accept() of the user's shot,
// depth and enabled choices, NuovaBattuta, NuovaProfondita and NuovaAbilitazione hold only the
// values that differ from the loaded ones, and refuse() clears them. Each EditCase pairs a record
// and the choices with the three expected results, where empty means unchanged.
struct EditCase {
    const char *name;
    QString record;
    QString shot, depth, enabled; // what the user leaves chosen
    QString nuovaBattuta, nuovaProfondita, nuovaAbilitazione;
};

TEST(RecordEditorTest, OnlyChangedFieldsComeBack) {
    const QString full = "Profondita=05.0\r\nBattuta=P\r\nFile=a.orv\r\nAbilitato=Si\r\nCanale=0\r\n";
    // "5" against "5.0" counts as a change, so values are compared as text. An empty choice gives
    // an empty result, as with depth "" against "05.0". Lines with no '=' or starting with one are
    // skipped.
    const EditCase cases[] = {
        {"no change", full, "P", "05.0", "Si", "", "", ""},
        {"all changed", full, "S", "12.5", "No", "S", "12.5", "No"},
        {"5 to 5.0 is a change", "Profondita=5\r\nBattuta=D\r\n", "D", "5.0", "", "", "5.0", ""},
        {"emptied depth keeps it", full, "P", "", "Si", "", "", ""},
        {"undefined record, no shot chosen", "Profondita=????\r\nBattuta=????????\r\nAbilitato=Si\r\n", "",
         "7", "Si", "", "7", ""},
        {"lines without '=' or starting with it", "=P\r\nBattuta\r\nBattuta=D\r\n", "D", "", "", "", "", ""},
    };
    for (const EditCase &c : cases) {
        RecordEditor e;
        e.load(c.record);
        e.accept(c.shot, c.depth, c.enabled);
        EXPECT_EQ(e.NuovaBattuta, c.nuovaBattuta) << c.name;
        EXPECT_EQ(e.NuovaProfondita, c.nuovaProfondita) << c.name;
        EXPECT_EQ(e.NuovaAbilitazione, c.nuovaAbilitazione) << c.name;
    }
    RecordEditor e;
    e.load(full);
    EXPECT_EQ(e.oldShot(), "P");
    EXPECT_EQ(e.oldDepth(), "05.0");
    EXPECT_EQ(e.oldEnabled(), "Si");
    // refuse() after accept() must empty all three results that accept() filled.
    e.accept("S", "1", "No");
    e.refuse();
    EXPECT_TRUE(e.NuovaBattuta.isEmpty() && e.NuovaProfondita.isEmpty() && e.NuovaAbilitazione.isEmpty());
}

} // namespace
