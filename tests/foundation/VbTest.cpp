/*
 * Checks the Vb conversion helpers against fixed tables of inputs and expected results. The
 * helpers cover rounding and integer casts, reading a number from text, writing numbers as plain
 * text or through format patterns, and Windows-1252 encoding. Each table-driven test loops over a
 * local array and streams the input into the failure message, so a failing row names itself. The
 * exponent test adds 500 pseudo-random values checked against the C library's 15-digit form. The
 * last test switches the process's numeric locale to one with a decimal comma and restores it when
 * it ends.
 */
#include "Vb.h"
#include "ModuleError.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

TEST(Vb, RoundingIsHalfToEven) {
    // Ties go to the even integer: 2.5 and -2.5 give 2 and -2, and 3.5 and -3.5 give 4 and -4.
    // Values off the half, such as 2.4999 and -0.6, round to the nearest integer as usual.
    const struct {
        double in;
        int out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.6, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(Vb::clng(c.in), c.out) << c.in;
    EXPECT_EQ(Vb::cint(32767.4), 32767);
    // cint rounds before checking its range. 32767.4 rounds to 32767 and fits, but 32767.5 rounds
    // to the even 32768 and throws. clng throws for 3e9.
    EXPECT_THROW(Vb::cint(32767.5), ModuleError::RuntimeError);
    EXPECT_THROW(Vb::clng(3e9), ModuleError::RuntimeError);
    EXPECT_DOUBLE_EQ(Vb::round(2.345, 2), 2.34);
    EXPECT_DOUBLE_EQ(Vb::round(2.355, 2), 2.36);
}

TEST(Vb, IntIsFloorAndFixTruncates) {
    // vbInt floors toward minus infinity and fix drops the fraction, so they differ only for
    // negative non-integers: -3.5 gives -4 and -3.
    EXPECT_EQ(Vb::vbInt(-3.5), -4);
    EXPECT_EQ(Vb::fix(-3.5), -3);
    EXPECT_EQ(Vb::vbInt(3.9), 3);
}

TEST(Vb, ValReadsTheLeadingNumber) {
    // val reads a leading number and ignores the rest. Blanks inside the digits are skipped ("1 2
    // 3" is 123), and a comma or a second point ends the number ("3,5" is 3, "1.2.3" is 1.2). An
    // exponent with no digits is dropped ("2e" is 2), and a doubled sign or no digits at all gives
    // 0.
    const struct {
        const char *in;
        double out;
    } cases[] = {{"", 0},        {"abc", 0},  {"  12", 12},  {"1 2 3", 123},    {"-4.5xyz", -4.5},
                 {"3,5", 3},     {".5", 0.5}, {"1e3", 1000}, {"1.5E-2", 0.015}, {"\t7\n", 7},
                 {"1.2.3", 1.2}, {"+8", 8},   {"--1", 0},    {"2e", 2},         {"12abc34", 12}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Vb::val(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST(Vb, StrAndCStrWritePlainNumberText) {
    // str puts a blank before a non-negative value where the minus sign would go; cstr does not.
    // Neither writes a zero before the point, so 0.5 becomes ".5". 1/3 shows 15 significant
    // digits, and 1e15 switches to exponent form while 123456.789 stays plain.
    const struct {
        double in;
        const char *str;
        const char *cstr;
    } cases[] = {{0, " 0", "0"},
                 {0.5, " .5", ".5"},
                 {-0.25, "-.25", "-.25"},
                 {12, " 12", "12"},
                 {-7, "-7", "-7"},
                 {0.1, " .1", ".1"},
                 {1.0 / 3, " .333333333333333", ".333333333333333"},
                 {1e15, " 1E+15", "1E+15"},
                 {123456.789, " 123456.789", "123456.789"}};
    for (const auto &c : cases) {
        EXPECT_EQ(Vb::str(c.in), QString::fromLatin1(c.str)) << c.in;
        EXPECT_EQ(Vb::cstr(c.in), QString::fromLatin1(c.cstr)) << c.in;
    }
}

TEST(Vb, FormatPatterns) {
    // Patterns follow their placeholders: 0 forces a digit and # drops it. A point stays even with
    // no decimals (12 with "#0.######" is "12."), a comma groups thousands, and extra integer
    // digits are never cut (1234 with "00"). Literal text such as " V" is copied, and a blank at
    // the start comes after the minus sign: -3 with " 0.0" gives "- 3.0".
    const struct {
        double v;
        const char *pat;
        const char *out;
    } cases[] = {{3.14159, "0.00", "3.14"},
                 {2.5, "0.00", "2.50"},
                 {0.125, "0.00", "0.13"},
                 {-1.005, "0.00", "-1.01"},
                 {0.5, "#0.######", "0.5"},
                 {12, "#0.######", "12."},
                 {1.25, "#0.######", "1.25"},
                 {42, "00000", "00042"},
                 {27, "00", "27"},
                 {22.39, "00000.00", "00022.39"},
                 {0.5, "#.##", ".5"},
                 {0, "#.##", "."},
                 {1234567, "#,##0", "1,234,567"},
                 {-0.001, "0.00", "-0.00"},
                 {-0.125, "0.00", "-0.13"},
                 {2.5, "0", "3"},
                 {1234, "00", "1234"},
                 {0.04, "0.0", "0.0"},
                 {5, "000", "005"},
                 {-3, " 0.0", "- 3.0"},
                 {12.345, "00.0 V", "12.3 V"},
                 {7, " 00000 ", " 00007 "},
                 {1500, "0.00E+00", "1.50E+03"},
                 {7, "0.0", "7.0"}};
    for (const auto &c : cases)
        EXPECT_EQ(Vb::format(c.v, QString::fromLatin1(c.pat)), QString::fromLatin1(c.out))
            << c.v << " " << c.pat;
}

TEST(Vb, Windows1252RoundTrip) {
    // Every character of the sample has a single-byte Windows-1252 code, so the byte count equals
    // the character count. Index 5 is the é of the first word, written as 0xE9.
    const QString text = QStringLiteral("Perché è già € – “ok”");
    const QByteArray bytes = Vb::toCp1252(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0xE9);
    EXPECT_EQ(Vb::fromCp1252(bytes), text);
    // All 256 byte values, including the bytes Windows-1252 leaves unassigned, must decode and
    // then encode back to the same bytes.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(Vb::toCp1252(Vb::fromCp1252(all)), all);
}

// A control character from U+0080 to U+009F whose byte Windows-1252 gives to a
// letter has no byte of its own; the five unassigned bytes keep theirs.
TEST(Vb, Windows1252WritesOnlyWhatReadsBack) {
    // Each character from U+0080 to U+009F must give exactly one byte, and any byte other than '?'
    // must decode back to the same character.
    for (char16_t c = 0x80; c < 0xA0; ++c) {
        const QString text(QChar{c});
        const QByteArray bytes = Vb::toCp1252(text);
        ASSERT_EQ(bytes.size(), 1);
        if (bytes[0] != '?')
            EXPECT_EQ(Vb::fromCp1252(bytes), text) << int(c);
    }
    EXPECT_EQ(Vb::toCp1252(QString(QChar{0x0080})), QByteArray("?"));
    EXPECT_EQ(Vb::toCp1252(QString(QChar{0x0081})), QByteArray("\x81"));
}

// Every pattern the program writes numbers with, with "." as the decimal point,
// halves away from zero after taking the value to 15 significant digits.
TEST(Vb, FormatEveryPatternInUse) {
    // Worked cases: 1.005 is stored just below 1.005, but taken to 15 significant digits it reads
    // 1.00500000000000, so "0.00" halves it away from zero to 1.01. Likewise 99.5 with "00"
    // becomes 100 and -0.25 with "0.0" becomes -0.3. Values too small for "#0.######" leave "0.".
    const struct {
        double v;
        const char *pat;
        const char *out;
    } cases[] = {{0, "0", "0"},
                 {2.5, "0", "3"},
                 {-2.5, "0", "-3"},
                 {0.49, "0", "0"},
                 {1234.4, "0", "1234"},
                 {5, "00", "05"},
                 {-5, "00", "-05"},
                 {99.5, "00", "100"},
                 {1234, "00", "1234"},
                 {5, "000", "005"},
                 {12.5, "000", "013"},
                 {0, "000", "000"},
                 {42, "00000", "00042"},
                 {44100, "00000", "44100"},
                 {123456, "00000", "123456"},
                 {-3, "00000", "-00003"},
                 {0.04, "0.0", "0.0"},
                 {0.05, "0.0", "0.1"},
                 {5, "0.0", "5.0"},
                 {-0.25, "0.0", "-0.3"},
                 {1e6, "0.0", "1000000.0"},
                 {-1.25, "00.0", "-01.3"},
                 {3.14159, "00.0", "03.1"},
                 {123.45, "00.0", "123.5"},
                 {3.14159, "0.00", "3.14"},
                 {0.125, "0.00", "0.13"},
                 {-0.125, "0.00", "-0.13"},
                 {1.005, "0.00", "1.01"},
                 {2.675, "0.00", "2.68"},
                 {1e-9, "0.00", "0.00"},
                 {12.5, "0.000", "12.500"},
                 {0.0005, "0.000", "0.001"},
                 {1.0 / 3, "0.000", "0.333"},
                 {1.5, "000.000", "001.500"},
                 {-12.3456, "000.000", "-012.346"},
                 {22.39, "00000.00", "00022.39"},
                 {100000.005, "00000.00", "100000.01"},
                 {5, "#0.######", "5."},
                 {0.25, "#0.######", "0.25"},
                 {0.1234567, "#0.######", "0.123457"},
                 {0, "#0.######", "0."},
                 {-1.5, "#0.######", "-1.5"},
                 {1e-7, "#0.######", "0."},
                 {123456.5, "#0.######", "123456.5"},
                 {7, " 0", " 7"},
                 {-7, " 0", "- 7"},
                 {0.5, " 0", " 1"},
                 {-3, " 0.0", "- 3.0"},
                 {2.25, " 0.0", " 2.3"},
                 {5, " 00.0", " 05.0"},
                 {123.456, " 00.0", " 123.5"},
                 {5, "  00", "  05"},
                 {123, "  00", "  123"},
                 {7, " 00000 ", " 00007 "},
                 {12.34, "00.0 V", "12.3 V"},
                 {5, "00.0 V", "05.0 V"},
                 {-1.25, "00.0 V", "-01.3 V"},
                 {12.96, "00.0 V", "13.0 V"}};
    for (const auto &c : cases)
        EXPECT_EQ(Vb::format(c.v, QString::fromLatin1(c.pat)), QString::fromLatin1(c.out))
            << c.v << " \"" << c.pat << "\"";
}

// The exponent form takes the 15 significant digits from the value itself: a
// mantissa made by dividing by a power of ten loses its last digit now and then,
// and the smallest numbers would divide by zero.
TEST(Vb, ExponentPatternKeepsFifteenSignificantDigits) {
    // Optional # places drop trailing zeros, so 1e15 prints as "1.E+15". 9999999999999998 rounds
    // up at 15 digits into the next power of ten, giving "1.E+16".
    const QString sci = QStringLiteral("0.###############E+00");
    const struct {
        double v;
        const char *pat;
        const char *out;
    } cases[] = {{999999999999999.0, "0.###############E+00", "9.99999999999999E+14"},
                 {-999999999999999.0, "0.###############E+00", "-9.99999999999999E+14"},
                 {1e15, "0.###############E+00", "1.E+15"},
                 {1234567890123456.0, "0.###############E+00", "1.23456789012346E+15"},
                 {9999999999999998.0, "0.###############E+00", "1.E+16"},
                 {6.267331857516245e16, "0.###############E+00", "6.26733185751624E+16"},
                 {1.940472032357705e36, "0.###############E+00", "1.94047203235771E+36"},
                 {0.0008415520250746796, "0.###############E+00", "8.4155202507468E-04"},
                 {5e-324, "0.###############E+00", "4.94065645841247E-324"},
                 {std::numeric_limits<double>::min(), "0.###############E+00", "2.2250738585072E-308"},
                 {std::numeric_limits<double>::max(), "0.###############E+00", "1.79769313486232E+308"},
                 {-std::numeric_limits<double>::max(), "0.###############E+00", "-1.79769313486232E+308"},
                 {9.96, "0.0E+00", "1.0E+01"},
                 {0.000123456, "00.00E-00", "12.35E-05"},
                 {0, "0.00E+00", "0.00E+00"}};
    for (const auto &c : cases)
        EXPECT_EQ(Vb::format(c.v, QString::fromLatin1(c.pat)), QString::fromLatin1(c.out)) << c.v;
    // Every value keeps the digits of its own 15-digit decimal form.
    uint64_t state = 12345;
    for (int i = 0; i < 500; ++i) {
        // A fixed seed and a linear congruential step make the 500 values the same on every run.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits of the state become an integer mantissa, and state % 200 - 150 scales it
        // by a power of two from 2^-150 to 2^49. The values are therefore non-negative and spread
        // over many decades.
        const double v = std::ldexp(static_cast<double>(state >> 11), static_cast<int>(state % 200) - 150);
        char want[40];
        // %.14e gives one digit, the point and 14 more: 15 significant digits in the first 16
        // characters. Those characters are the expected mantissa, and its trailing zeros are cut
        // because the pattern's # places omit them.
        std::snprintf(want, sizeof want, "%.14e", v);
        const QString got = Vb::format(v, sci);
        QString mantissa = QString::fromLatin1(want, 16);
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        EXPECT_TRUE(got.startsWith(mantissa)) << got.toStdString() << " " << want;
    }
}

TEST(Vb, NonFiniteValuesDoNotBreakFormatting) {
    // Infinity and NaN come out as words whatever the pattern.
    EXPECT_EQ(Vb::format(std::numeric_limits<double>::infinity(), QStringLiteral("0.00")),
              QStringLiteral("Infinity"));
    EXPECT_EQ(Vb::format(std::nan(""), QStringLiteral("0")), QStringLiteral("NaN"));
}

TEST(Vb, ValStopsAtCarriageReturnAndReadsHugeExponents) {
    // Only blanks, tabs and line feeds are skipped.
    EXPECT_DOUBLE_EQ(Vb::val(QStringLiteral("1\r2")), 1);
    EXPECT_DOUBLE_EQ(Vb::val(QStringLiteral("\r5")), 0);
    // A blank between the sign and the digits is skipped, so "- 5" reads -5.
    EXPECT_DOUBLE_EQ(Vb::val(QStringLiteral("- 5")), -5);
    // Exponents beyond the double range give 0 or a signed infinity instead of failing.
    EXPECT_DOUBLE_EQ(Vb::val(QStringLiteral("1e-400")), 0);
    EXPECT_TRUE(std::isinf(Vb::val(QStringLiteral("1e400"))));
    EXPECT_TRUE(std::isinf(Vb::val(QStringLiteral("-1e400"))) && Vb::val(QStringLiteral("-1e400")) < 0);
}

// The C locale follows the user's environment once the application starts; the
// conversions must keep "." in every locale.
TEST(Vb, ConversionsIgnoreTheDecimalCommaOfTheLocale) {
    // setlocale returns a pointer into storage that a later call may overwrite, so the name is
    // copied into a string first. A null result falls back to "C".
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Restore puts the saved locale back in its destructor. It therefore also runs when GTEST_SKIP
    // or a failed ASSERT returns early, so later tests in the process keep the old locale.
    struct Restore {
        std::string name;
        ~Restore() { std::setlocale(LC_NUMERIC, name.c_str()); }
    } restore{saved};
    // The first name the system accepts is used; the candidates differ in how the codeset is
    // spelled.
    const char *candidates[] = {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
    bool switched = false;
    for (const char *name : candidates)
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    // Without an installed one, compile the Italian locale into a temporary folder.
    QTemporaryDir localeDir;
    // localedef writes the compiled locale under the temporary folder. LOCPATH points setlocale
    // there for the one call only and is removed right after, and the folder is deleted when
    // localeDir leaves scope.
    if (!switched && localeDir.isValid() &&
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("it_IT"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), localeDir.filePath(QStringLiteral("it_IT.UTF-8"))}) ==
            0) {
        qputenv("LOCPATH", localeDir.path().toLocal8Bit());
        switched = std::setlocale(LC_NUMERIC, "it_IT.UTF-8") != nullptr;
        qunsetenv("LOCPATH");
    }
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma is available";
    char probe[16];
    // The probe shows the C library now writes a comma, so the checks below would fail if the
    // conversions followed the locale.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");
    EXPECT_EQ(Vb::format(3.14159, QStringLiteral("0.00")), QStringLiteral("3.14"));
    EXPECT_EQ(Vb::str(0.5), QStringLiteral(" .5"));
    EXPECT_EQ(Vb::cstr(-2.25), QStringLiteral("-2.25"));
    EXPECT_DOUBLE_EQ(Vb::val(QStringLiteral("3.5")), 3.5);
    // A comma still ends the number, as in the C locale.
    EXPECT_DOUBLE_EQ(Vb::val(QStringLiteral("3,5")), 3);
}
