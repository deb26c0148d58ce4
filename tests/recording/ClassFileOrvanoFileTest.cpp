// Reading and writing of recording files: byte layout, header text, round trips.

#include "ClassFileOrvano.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

void fill(ClassFileOrvano &r, int16_t channels, int32_t samples)
{
    r.setTypeAsAcquisition();
    r.setData(QStringLiteral("05/03/2014"));
    r.setOra(QStringLiteral("14:07:09"));
    r.setSps(1000);
    r.initialize(channels, samples);
    for (int16_t c = 1; c <= channels; ++c) {
        r.setAbilitato(c, true);
        r.setDescrizione(c, QStringLiteral("ch %1").arg(c));
        auto s = r.channelSamples(c);
        for (size_t j = 0; j < s.size(); ++j)
            s[j] = static_cast<int32_t>(c * 100000 + static_cast<int32_t>(j) * (j % 2 ? -1 : 1));
    }
}

} // namespace

TEST(ClassFileOrvanoFile, WriteThenReadRoundTrip)
{
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    ClassFileOrvano w;
    fill(w, 12, 1000);
    w.setNome(home.file(QStringLiteral("a.orv")));
    ASSERT_TRUE(w.crea());
    ASSERT_TRUE(w.Scrivi());
    EXPECT_EQ(QFile(w.Nome()).size(), 98000);

    ClassFileOrvano r;
    r.setNome(w.Nome());
    ASSERT_TRUE(r.leggi());
    EXPECT_TRUE(r.HeaderOk());
    EXPECT_EQ(r.header(), w.header());
    EXPECT_EQ(r.campioni(), w.campioni());
    EXPECT_FALSE(r.headerModificato());
    EXPECT_TRUE(dialogs.shown().empty());
}
