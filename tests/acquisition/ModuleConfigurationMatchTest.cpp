/*
 * Tests ModuleConfigurationMatch, which compares the configuration's channels with the system's
 * modules and, when they differ, asks through a scripted message box whether to update the
 * configuration. A match asks nothing and copies versions into the configuration's own channel
 * objects. No keeps the channels and copies versions only for IDs that have a module. Yes rebuilds
 * the configuration from the modules, sharing the module objects and filling the gaps with
 * disabled blank channels. ScriptedDialogs records each box that is shown and answers with what a
 * test queued.
 */
#include "ModuleConfigurationMatch.h"

#include "ModuleError.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

ChannelPtr module(int id) {
    auto c = std::make_shared<classChannelOrvano>();
    c->setId(static_cast<int16_t>(id));
    // The modules carry versions and descriptions unlike the configured ones, so a test can tell
    // which side a value came from.
    c->setChannelVersion(QStringLiteral("03.%1").arg(id, 2, 10, QLatin1Char('0')));
    c->setDescription(QStringLiteral("module %1").arg(id));
    return c;
}

void fillConfiguration(ClassConfiguration &c, std::initializer_list<int> ids) {
    for (int id : ids) {
        auto ch = std::make_shared<classChannelOrvano>();
        // Configured channels carry the description "mine" and other non-default values, so they
        // can be told apart from modules and from fillers.
        ch->init(static_cast<int16_t>(std::abs(id)), id > 0, 5, QStringLiteral("x"), QString(), QString(),
                 QStringLiteral("mine"), 0, QString());
        c.addChannel(ch);
    }
}

void fillSystem(ClassSystem &s, std::initializer_list<int> ids) {
    for (int id : ids)
        s.channels().push_back(module(id));
}

class ModuleConfigurationMatchTest : public ::testing::Test {
protected:
    // Resets ModuleError's state, so that each test starts from the same state.
    void SetUp() override { ModuleError::resetForTests(); }
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(ModuleConfigurationMatchTest, MatchedAsksNothingAndCopiesVersions) {
    ClassConfiguration c;
    fillConfiguration(c, {1, 2, 3, 4});
    ClassSystem s;
    fillSystem(s, {1, 2, 3, 4});
    ModuleConfigurationMatch::checkToMatchChannels(s, c, 0);
    EXPECT_TRUE(dialogs.shown().empty());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(c.getChannel(i)->channelVersion(),
                  s.channels()[static_cast<size_t>(i - 1)]->channelVersion());
        // The pointers differ: a match copies versions but keeps the configuration's own channel
        // objects.
        EXPECT_NE(c.getChannel(i), s.channels()[static_cast<size_t>(i - 1)]);
    }
}

TEST_F(ModuleConfigurationMatchTest, DisabledChannelLeftOutStillMatches) {
    ClassConfiguration c;
    fillConfiguration(c, {1, 2, 3, -4});
    ClassSystem s;
    fillSystem(s, {1, 2, 3});
    ModuleConfigurationMatch::checkToMatchChannels(s, c, 0);
    EXPECT_TRUE(dialogs.shown().empty());
    // The disabled channel 4 has no module yet still counts as matched, and it stays in the
    // configuration.
    EXPECT_EQ(c.getNumberOfChannels(), 4);
}

TEST_F(ModuleConfigurationMatchTest, MoreModulesAsksInTheChosenLanguage) {
    for (int language : {0, 1}) {
        dialogs.clear();
        ClassConfiguration c;
        fillConfiguration(c, {1, 2, 3, 4});
        ClassSystem s;
        fillSystem(s, {1, 2, 3, 4, 5});
        // No leaves the configuration as it was; only the box's wording and buttons are checked.
        dialogs.answerMessage(Dialogs::vbNo);
        ModuleConfigurationMatch::checkToMatchChannels(s, c, language);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const auto &box = dialogs.shown()[0];
        EXPECT_EQ(box.buttons, Dialogs::vbYesNo | Dialogs::vbQuestion);
        if (language == 0) {
            EXPECT_EQ(box.title, QStringLiteral("Configuration"));
            EXPECT_EQ(box.text,
                      QStringLiteral(
                          "The channels configuration does not match the system.\r\nDo you want update it?"));
        } else {
            EXPECT_EQ(box.title, QStringLiteral("Configurazione"));
            EXPECT_EQ(box.text, QStringLiteral("La configurazione dei canali non corrisponde a quella "
                                               "riconosciuta.\r\nVuoi aggiornarla?"));
        }
    }
}

TEST_F(ModuleConfigurationMatchTest, NoKeepsTheChannelsAndCopiesTheVersionsOfKnownIds) {
    ClassConfiguration c;
    fillConfiguration(c, {1, 2, 9});
    c.getChannel(3)->setChannelVersion(QStringLiteral("01.50"));
    ClassSystem s;
    fillSystem(s, {2, 5});
    dialogs.answerMessage(Dialogs::vbNo);
    ModuleConfigurationMatch::checkToMatchChannels(s, c, 0);
    ASSERT_EQ(c.getNumberOfChannels(), 3);
    // ID 1 has no module and stays without a version, while ID 9 keeps its own 01.50.
    EXPECT_EQ(c.getChannel(1)->channelVersion(), QString());
    EXPECT_EQ(c.getChannel(2)->channelVersion(), QStringLiteral("03.02"));
    EXPECT_EQ(c.getChannel(3)->channelVersion(), QStringLiteral("01.50"));
    // Only the version is copied: the configured description stays.
    EXPECT_EQ(c.getChannel(2)->description(), QStringLiteral("mine"));
}

TEST_F(ModuleConfigurationMatchTest, YesTakesTheModulesWithFillersInTheGaps) {
    ClassConfiguration c;
    fillConfiguration(c, {1, 2, 3});
    ClassSystem s;
    fillSystem(s, {2, 5});
    QSignalSpy spy(&c, &ClassConfiguration::numberOfChannelsChanged);
    dialogs.answerMessage(Dialogs::vbYes);
    ModuleConfigurationMatch::checkToMatchChannels(s, c, 0);
    // Modules 2 and 5 give five positions; IDs 1, 3 and 4 get fillers.
    ASSERT_EQ(c.getNumberOfChannels(), 5);
    EXPECT_EQ(spy.count(), 6); // cleared, then five additions
    for (int p : {1, 3, 4}) {
        SCOPED_TRACE(p);
        const ChannelPtr f = c.getChannel(p);
        EXPECT_EQ(f->id(), p);
        EXPECT_FALSE(f->enabling());
        EXPECT_EQ(f->gain(), 0);
        EXPECT_EQ(f->coordinateX(), QStringLiteral("0"));
        EXPECT_EQ(f->coordinateY(), QStringLiteral("0"));
        EXPECT_EQ(f->coordinateZ(), QStringLiteral("0"));
        EXPECT_EQ(f->description(), QString());
        EXPECT_EQ(f->channelVersion(), QString());
    }
    // The modules themselves are shared with the system.
    EXPECT_EQ(c.getChannel(2), s.channels()[0]);
    EXPECT_EQ(c.getChannel(5), s.channels()[1]);
    // A change made to the module shows through the configuration, because both hold the same
    // object.
    s.channels()[1]->setGain(11);
    EXPECT_EQ(c.getChannel(5)->gain(), 11);
    EXPECT_EQ(c.getChannel(5)->channelVersion(), QStringLiteral("03.05"));
}

TEST_F(ModuleConfigurationMatchTest, ModulesOutOfOrderAreAppended) {
    ClassConfiguration c;
    ClassSystem s;
    fillSystem(s, {5, 3});
    // Module 5 comes first and fills positions 1 to 4 with disabled fillers. Module 3 then follows
    // and is appended at position 6.
    ModuleConfigurationMatch::updateConfigurationFromSystem(s, c);
    ASSERT_EQ(c.getNumberOfChannels(), 6);
    for (int p = 1; p <= 4; ++p)
        EXPECT_FALSE(c.getChannel(p)->enabling());
    EXPECT_EQ(c.getChannel(5)->id(), 5);
    EXPECT_EQ(c.getChannel(6)->id(), 3);
}

TEST_F(ModuleConfigurationMatchTest, NoModulesLeavesNoChannelsAfterYes) {
    ClassConfiguration c;
    fillConfiguration(c, {1, 2});
    ClassSystem s;
    dialogs.answerMessage(Dialogs::vbYes);
    // With no modules the configuration still differs, so a box is shown, and Yes then leaves zero
    // channels.
    ModuleConfigurationMatch::checkToMatchChannels(s, c, 0);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(c.getNumberOfChannels(), 0);
}

} // namespace
