// The recognised-instrument model.
#include "ClassSystem.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A fresh system reports not connected, with no boosters or channels and both version values zero.
TEST(ClassSystem, NewSystemIsEmptyAndNotConnected) {
    ClassSystem system;
    EXPECT_FALSE(system.connected());
    EXPECT_TRUE(system.boosters().empty());
    EXPECT_TRUE(system.channels().empty());
    EXPECT_EQ(system.getMasterVersionValue(), 0);
    EXPECT_EQ(system.getFirstChannelVersionValue(), 0);
}

// Storing the head-unit version alone marks the system connected and does not emit systemChanged.
// The text "02.20" gives the value 220, its digits without the dot.
TEST(ClassSystem, StoringTheHeadUnitVersionConnects) {
    ClassSystem system;
    QSignalSpy changed(&system, &ClassSystem::systemChanged);
    system.setMasterVersion(QStringLiteral("02.20"));
    EXPECT_TRUE(system.connected());
    EXPECT_EQ(system.getMasterVersionValue(), 220);
    EXPECT_EQ(changed.count(), 0);
}

// disconnect() zeroes the numeric values but keeps the stored version text. It emits disconnected
// on every call, even when already disconnected, hence the two signals.
TEST(ClassSystem, DisconnectKeepsTheTextsButZeroesTheValues) {
    ClassSystem system;
    system.setMasterVersion(QStringLiteral("02.20"));
    system.setFirstChannelVersion(QStringLiteral("03.10"));
    EXPECT_EQ(system.getFirstChannelVersionValue(), 310);
    QSignalSpy spy(&system, &ClassSystem::disconnected);
    system.disconnect();
    EXPECT_FALSE(system.connected());
    EXPECT_EQ(system.getMasterVersionValue(), 0);
    EXPECT_EQ(system.getFirstChannelVersionValue(), 0);
    EXPECT_EQ(system.masterVersion(), QStringLiteral("02.20"));
    system.disconnect();
    EXPECT_EQ(spy.count(), 2);
}

// A numeric value comes only from a five-character text. "2.20" still connects but gives 0, while
// "12.40" gives 1240.
TEST(ClassSystem, AVersionTextOfAnotherLengthHasValueZero) {
    ClassSystem system;
    system.setMasterVersion(QStringLiteral("2.20"));
    EXPECT_TRUE(system.connected());
    EXPECT_EQ(system.getMasterVersionValue(), 0);
    system.setMasterVersion(QStringLiteral("12.40"));
    EXPECT_EQ(system.getMasterVersionValue(), 1240);
}

// Unlike the head-unit version, each write of the first channel version emits systemChanged, even
// when the text repeats.
TEST(ClassSystem, EveryWriteOfTheFirstChannelVersionRaisesSystemChanged) {
    ClassSystem system;
    QSignalSpy spy(&system, &ClassSystem::systemChanged);
    system.setFirstChannelVersion(QStringLiteral("03.10"));
    system.setFirstChannelVersion(QStringLiteral("03.10"));
    EXPECT_EQ(spy.count(), 2);
}

// Boosters with ids 3, 5 and 3 take versions 01.00, 01.01 and 01.02 from the list size at
// insertion. A lookup of 3 returns the first of them, and an absent id gives nullptr.
TEST(ClassSystem, BoosterLookupByIdTakesTheFirstMatch) {
    ClassSystem system;
    EXPECT_EQ(getBoosterById(system, 1), nullptr);
    for (int16_t id : {3, 5, 3}) {
        auto b = std::make_shared<ClassBooster>();
        b->setId(id);
        b->setBoosterVersion(QStringLiteral("01.0%1").arg(system.boosters().size()));
        system.boosters().push_back(b);
    }
    ASSERT_NE(getBoosterById(system, 3), nullptr);
    EXPECT_EQ(getBoosterById(system, 3)->boosterVersion(), QStringLiteral("01.00"));
    EXPECT_EQ(getBoosterById(system, 5)->boosterVersion(), QStringLiteral("01.01"));
    EXPECT_EQ(getBoosterById(system, 8), nullptr);
}

} // namespace
