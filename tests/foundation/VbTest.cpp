#include "ModuleError.h"
#include "Vb.h"

#include <gtest/gtest.h>

TEST(Vb, RoundingIsHalfToEven)
{
    const struct { double in; int out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.6, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(Vb::clng(c.in), c.out) << c.in;
    EXPECT_EQ(Vb::cint(32767.4), 32767);
    EXPECT_THROW(Vb::cint(32767.5), ModuleError::RuntimeError);
    EXPECT_THROW(Vb::clng(3e9), ModuleError::RuntimeError);
    EXPECT_DOUBLE_EQ(Vb::round(2.345, 2), 2.34);
    EXPECT_DOUBLE_EQ(Vb::round(2.355, 2), 2.36);
}

TEST(Vb, IntIsFloorAndFixTruncates)
{
    EXPECT_EQ(Vb::vbInt(-3.5), -4);
    EXPECT_EQ(Vb::fix(-3.5), -3);
    EXPECT_EQ(Vb::vbInt(3.9), 3);
}

TEST(Vb, ValReadsTheLeadingNumber)
{
    const struct { const char *in; double out; } cases[] = {
        {"", 0},         {"abc", 0},       {"  12", 12},   {"1 2 3", 123},     {"-4.5xyz", -4.5},
        {"3,5", 3},      {".5", 0.5},      {"1e3", 1000},  {"1.5E-2", 0.015}, {"\t7\n", 7},
        {"1.2.3", 1.2},  {"+8", 8},        {"--1", 0},     {"2e", 2},          {"12abc34", 12}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Vb::val(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST(Vb, StrAndCStrWritePlainNumberText)
{
    const struct { double in; const char *str; const char *cstr; } cases[] = {
        {0, " 0", "0"},       {0.5, " .5", ".5"},       {-0.25, "-.25", "-.25"}, {12, " 12", "12"},
        {-7, "-7", "-7"},     {0.1, " .1", ".1"},       {1.0 / 3, " .333333333333333", ".333333333333333"},
        {1e15, " 1E+15", "1E+15"}, {123456.789, " 123456.789", "123456.789"}};
    for (const auto &c : cases) {
        EXPECT_EQ(Vb::str(c.in), QString::fromLatin1(c.str)) << c.in;
        EXPECT_EQ(Vb::cstr(c.in), QString::fromLatin1(c.cstr)) << c.in;
    }
}

TEST(Vb, FormatPatterns)
{
    const struct { double v; const char *pat; const char *out; } cases[] = {
        {3.14159, "0.00", "3.14"},    {2.5, "0.00", "2.50"},       {0.125, "0.00", "0.13"},
        {-1.005, "0.00", "-1.01"},    {0.5, "#0.######", "0.5"},   {12, "#0.######", "12."},
        {1.25, "#0.######", "1.25"},  {42, "00000", "00042"},      {27, "00", "27"},
        {22.39, "00000.00", "00022.39"}, {0.5, "#.##", ".5"},      {0, "#.##", "."},
        {1234567, "#,##0", "1,234,567"}, {-0.001, "0.00", "-0.00"}, {-0.125, "0.00", "-0.13"}, {2.5, "0", "3"}, {1234, "00", "1234"}, {0.04, "0.0", "0.0"}, {5, "000", "005"}, {-3, " 0.0", "- 3.0"}, {12.345, "00.0 V", "12.3 V"}, {7, " 00000 ", " 00007 "}, {1500, "0.00E+00", "1.50E+03"},
        {7, "0.0", "7.0"}};
    for (const auto &c : cases)
        EXPECT_EQ(Vb::format(c.v, QString::fromLatin1(c.pat)), QString::fromLatin1(c.out))
            << c.v << " " << c.pat;
}

TEST(Vb, Windows1252RoundTrip)
{
    const QString text = QStringLiteral("Perché è già € – “ok”");
    const QByteArray bytes = Vb::toCp1252(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0xE9);
    EXPECT_EQ(Vb::fromCp1252(bytes), text);
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(Vb::toCp1252(Vb::fromCp1252(all)), all);
}
