/*
 * Checks ModuleQuarvel's per-channel mask and its loading of qv.ini into a ClassParametersOfQv.
 * Each parameters case writes its file into a fresh temporary program folder before the loader
 * runs, so no case sees another case's file.
 */
#include "ModuleQuarvel.h"

#include "ConfigurationTestHelpers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace configtest;

namespace {

TEST(ModuleQuarvel, ChannelMask) {
    // With 12 channels the mask has 13 entries: indexes 0, 2 and 3 are false, and 1 and 4 to 12
    // are true. Smaller counts cut the same pattern short, so 0 gives just {false}.
    const std::vector<bool> twelve = ModuleQuarvel::getChannelsToCheckForQV(12);
    ASSERT_EQ(twelve.size(), 13u);
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(twelve[static_cast<size_t>(i)], i != 0 && i != 2 && i != 3) << i;
    EXPECT_EQ(ModuleQuarvel::getChannelsToCheckForQV(1), (std::vector<bool>{false, true}));
    EXPECT_EQ(ModuleQuarvel::getChannelsToCheckForQV(0), (std::vector<bool>{false}));
    EXPECT_EQ(ModuleQuarvel::getChannelsToCheckForQV(2), (std::vector<bool>{false, true, false}));
}

struct QvCase {
    const char *what;
    std::optional<QByteArray> file;
    bool equalization;
};

TEST(ModuleQuarvel, ParametersFile) {
    // Equalization stays on when the file or key is missing, including a key with other letter
    // case or a blank before =. A present key turns it off for 0, an empty value or a non-numeric
    // value, and leaves it on for 2.
    const QvCase cases[] = {
        {"no file", std::nullopt, true},
        {"empty file", QByteArray(), true},
        {"zero", "Equalization enabling=0\r\n", false},
        {"two", "Equalization enabling=2", true},
        {"empty value", "Equalization enabling=\r\n", false},
        {"word", "Equalization enabling=True\r\n", false},
        {"other letter case", "equalization enabling=0\r\n", true},
        {"blank before =", "Equalization enabling =0\r\n", true},
        {"other keys ignored", "x=0\r\nno equals\r\nEqualization enabling=0=1\r\n", false},
    };
    for (const QvCase &k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::TempProgramFolder home;
        if (k.file)
            ASSERT_TRUE(writeAll(home.file(QStringLiteral("qv.ini")), *k.file));
        std::unique_ptr<ClassParametersOfQv> parameters;
        // The loader takes no path, so it reads the qv.ini placed in the temporary folder above.
        ModuleQuarvel::initializeQvParametersFromFile(parameters);
        ASSERT_TRUE(parameters);
        EXPECT_EQ(parameters->doApplyEqualization(), k.equalization);
    }
}

TEST(ModuleQuarvel, ParametersText) {
    ClassParametersOfQv p;
    EXPECT_EQ(p.fileName(), QStringLiteral("qv.ini"));
    EXPECT_EQ(p.toString(), QStringLiteral("Equalization enabling=1"));
    p.setDoApplyEqualization(false);
    EXPECT_EQ(p.toString(), QStringLiteral("Equalization enabling=0"));
}

// A missing file yields one row holding an empty first cell, not zero rows.
TEST(ModuleQuarvel, DictionaryOfAMissingFileIsTheEmptyRow) {
    testsupport::TempProgramFolder home;
    const auto rows = ModuleQuarvel::getDictionaryFromFile(home.file(QStringLiteral("none.ini")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][0].isEmpty());
}

} // namespace
