/*
 * Checks the general helpers on vectors and lists: scaling doubles into 32-bit integers, splitting
 * key=value lines into a dictionary, testing whether a vector holds anything, and swapping or
 * moving items by 1-based position.
 */
#include "ModuleVariable.h"
#include "ModuleError.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

using namespace ModuleVariable;

TEST(ModuleVariable, ScalingToLong) {
    const double big = 2.0 * 2147483647.0;
    // Magnitudes up to 2147483647 are only rounded. A larger magnitude scales every value so the
    // largest lands on ±2147483647. Rounding goes half to even, so 1.5 gives 2, -2.5 gives -2, and
    // big with -1 gives 0 from -0.5.
    const struct {
        std::vector<double> in;
        std::vector<int32_t> out;
    } cases[] = {{{1.5, -2.5, 3}, {2, -2, 3}},
                 {{big, -1}, {2147483647, 0}},
                 {{-big, 1}, {-2147483647, 0}},
                 {{0, 0, 0}, {0, 0, 0}},
                 {{2147483647.0, -2147483648.0}, {2147483646, -2147483647}},
                 {{big, -big}, {2147483647, -2147483647}},
                 {{7}, {7}}};
    for (const auto &c : cases)
        EXPECT_EQ(scalingToLong(c.in), c.out);
    // An empty vector throws instead of giving an empty result.
    EXPECT_THROW(scalingToLong({}), ModuleError::RuntimeError);
}

TEST(ModuleVariable, DictionarySplitsAtEveryEquals) {
    using Rows = std::vector<DictionaryRow>;
    const QString e;
    // Row 0 is always empty, and each CRLF-separated line then gives a row. A line without '='
    // gives an empty row. Otherwise the row holds the text before the first '=' and the text up to
    // any second one, spaces kept.
    const struct {
        QString text;
        Rows rows;
    } cases[] = {{QStringLiteral("a=1\r\nb\r\nc=2=3"), Rows{{e, e}, {"a", "1"}, {e, e}, {"c", "2"}}},
                 {QStringLiteral("a=1\r\n"), Rows{{e, e}, {"a", "1"}, {e, e}}},
                 {QString(), Rows{{e, e}}},
                 {QStringLiteral("=x"), Rows{{e, e}, {e, "x"}}},
                 {QStringLiteral(" k = v "), Rows{{e, e}, {" k ", " v "}}},
                 {QStringLiteral("a=\r\nb==2"), Rows{{e, e}, {"a", e}, {"b", e}}}};
    for (const auto &c : cases)
        EXPECT_EQ(getDictionary(c.text), c.rows) << c.text.toStdString();
}

TEST(ModuleVariable, ArrayDimensioned) {
    std::vector<double> a;
    EXPECT_FALSE(isArrayDimensioned(a));
    a.resize(1);
    EXPECT_TRUE(isArrayDimensioned(a));
    a.clear();
    EXPECT_FALSE(isArrayDimensioned(a));
}

TEST(ModuleVariable, SwapAndMoveItems) {
    const QStringList abcd = {"A", "B", "C", "D"};
    const struct {
        bool swap;
        int a, b;
        QStringList out;
    } cases[] = {{true, 1, 3, {"C", "B", "A", "D"}},
                 {true, 4, 1, {"D", "B", "C", "A"}},
                 {true, 2, 2, abcd},
                 {true, 0, 2, abcd},
                 {true, 2, 5, abcd},
                 {false, 1, 3, {"B", "C", "A", "D"}},
                 {false, 3, 1, {"C", "A", "B", "D"}},
                 {false, 2, 2, abcd},
                 {false, 0, 2, abcd},
                 {false, 2, 5, abcd},
                 {false, 4, 1, {"D", "A", "B", "C"}},
                 {false, 1, 4, {"B", "C", "D", "A"}}};
    // Positions count from 1. Equal positions, 0, or a position past the end leave the list
    // unchanged. A move takes the item out and inserts it at the target position.
    for (const auto &c : cases) {
        QStringList items = abcd;
        if (c.swap)
            swapItem(items, c.a, c.b);
        else
            moveItem(items, c.a, c.b);
        EXPECT_EQ(items, c.out) << (c.swap ? "swap " : "move ") << c.a << " " << c.b;
    }
    // Items keep their identity.
    std::vector<std::unique_ptr<int>> owned;
    for (int i = 1; i <= 3; ++i)
        owned.push_back(std::make_unique<int>(i));
    // Move-only items are moved, not copied: the first object ends up at position 3.
    const int *first = owned[0].get();
    moveItem(owned, 1, 3);
    EXPECT_EQ(owned[2].get(), first);
    EXPECT_EQ(*owned[0], 2);
}
