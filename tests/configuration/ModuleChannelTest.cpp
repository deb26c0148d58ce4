/*
 * Tests the ModuleChannel helpers. switchChannels exchanges two channels of a ClassFileOrvano
 * recording. getChannelObjectByOrder picks an entry from a ChannelList by 1-based position.
 * inputCoordinateValue asks for a value through a scripted input box and normalises commas.
 * AggiungiCanale resets the configuration entry at the current channel count.
 */
#include "ModuleChannel.h"

#include "ClassFileOrvano.h"
#include "ConfigurationTestHelpers.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace configtest;

namespace {

// A recording of six channels, five samples each, every value telling its channel.
void fill(ClassFileOrvano &r) {
    // Six channels of five samples each; channels are addressed from 1 to 6.
    r.initialize(6, 5);
    for (int16_t c = 1; c <= 6; ++c) {
        const QString n = QString::number(c);
        // Even channels are enabled and only channel 5 has invertito set to "Si", so the two
        // channels swapped below differ in both.
        r.setAbilitato(c, c % 2 == 0);
        r.setDescrizione(c, QStringLiteral("d") + n);
        r.setGuadagno(c, QStringLiteral("g") + n);
        r.setIntervallo(c, QStringLiteral("i") + n);
        r.setInvertito(c, c == 5 ? QStringLiteral("Si") : QStringLiteral("No"));
        r.setPeak(c, QString::number(10 * c));
        r.setOffset(c, QStringLiteral("o") + n);
        r.setCoordinataX(c, QStringLiteral("x") + n);
        r.setCoordinataY(c, QStringLiteral("y") + n);
        r.setCoordinataZ(c, QStringLiteral("z") + n);
        r.setRitardo(c, QStringLiteral("r") + n);
        r.setChannelShotX(c, QStringLiteral("sx") + n);
        std::vector<int32_t> s(5);
        for (int i = 0; i < 5; ++i)
            s[static_cast<size_t>(i)] = 100 * c + i;
        r.setChannelSamples(c, s);
    }
}

// Collects every field that switchChannels exchanges, then the samples. ritardo and channelShotX
// are left out because they stay with the position.
QStringList channelText(const ClassFileOrvano &r, int16_t c) {
    QStringList v{r.abilitato(c) ? "T" : "F",
                  r.Descrizione(c),
                  r.Guadagno(c),
                  r.intervallo(c),
                  r.invertito(c),
                  r.peak(c),
                  r.offset(c),
                  r.CoordinataX(c),
                  r.CoordinataY(c),
                  r.CoordinataZ(c)};
    for (int32_t s : r.getChannelSamples(c))
        v << QString::number(s);
    return v;
}

TEST(ModuleChannel, SwitchChannelsSwapsValuesAndSamplesButNotDelayOrShot) {
    ClassFileOrvano r;
    fill(r);
    const QStringList two = channelText(r, 2);
    const QStringList five = channelText(r, 5);
    // primoArrivo must be raised at least twice by one swap.
    QSignalSpy picks(&r, &ClassFileOrvano::primoArrivo);
    ModuleChannel::switchChannels(r, 2, 5);
    EXPECT_EQ(channelText(r, 2), five);
    EXPECT_EQ(channelText(r, 5), two);
    EXPECT_EQ(r.ritardo(2), QStringLiteral("r2"));
    EXPECT_EQ(r.channelShotX(5), QStringLiteral("sx5"));
    EXPECT_GE(picks.count(), 2);
    // A second swap of the same pair restores both channels.
    ModuleChannel::switchChannels(r, 2, 5);
    EXPECT_EQ(channelText(r, 2), two);
    EXPECT_EQ(channelText(r, 5), five);
}

TEST(ModuleChannel, SwitchingAChannelWithItselfChangesNothing) {
    ClassFileOrvano r;
    fill(r);
    const QStringList three = channelText(r, 3);
    ModuleChannel::switchChannels(r, 3, 3);
    EXPECT_EQ(channelText(r, 3), three);
}

// Ids 11, 12 and 13 make the position of each entry visible.
TEST(ModuleChannel, ChannelByOrder) {
    ChannelList list;
    for (int i = 1; i <= 3; ++i) {
        auto c = std::make_shared<classChannelOrvano>();
        c->setId(static_cast<int16_t>(10 + i));
        list.push_back(c);
    }
    EXPECT_EQ(ModuleChannel::getChannelObjectByOrder(list, 1)->id(), 11);
    EXPECT_EQ(ModuleChannel::getChannelObjectByOrder(list, 3)->id(), 13);
    // Position 0, a position past the end, and any position in an empty list all give nullptr.
    EXPECT_EQ(ModuleChannel::getChannelObjectByOrder(list, 0), nullptr);
    EXPECT_EQ(ModuleChannel::getChannelObjectByOrder(list, 4), nullptr);
    EXPECT_EQ(ModuleChannel::getChannelObjectByOrder(ChannelList{}, 1), nullptr);
}

// typed is what the scripted input box returns, and std::nullopt means it returns no text. result
// and stored are the expected return value and the final content of value.
struct InputCase {
    std::optional<QString> typed;
    bool result;
    const char *stored;
};

TEST(ModuleChannel, InputCoordinateValue) {
    // Every comma becomes a point. Empty and non-numeric text is accepted unchanged. Only a
    // missing answer returns false and leaves "before" in place.
    const InputCase cases[] = {{QStringLiteral("12,5"), true, "12.5"},
                               {QStringLiteral("1,2,3"), true, "1.2.3"},
                               {QString(), true, ""},
                               {QStringLiteral("abc"), true, "abc"},
                               {std::nullopt, false, "before"}};
    for (const InputCase &k : cases) {
        testsupport::ScriptedDialogs dialogs;
        dialogs.answerInput(k.typed);
        QString value = QStringLiteral("before");
        EXPECT_EQ(ModuleChannel::inputCoordinateValue(QStringLiteral("Setup channel"), QStringLiteral("X"),
                                                      QStringLiteral("7"), value),
                  k.result);
        EXPECT_EQ(value, QString::fromLatin1(k.stored));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Setup channel"));
        EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("X"));
        EXPECT_EQ(dialogs.shown()[0].defaultText, QStringLiteral("7"));
    }
}

// With 4 channels, entry 4 is reset with id "4", enabled "X" and delay "0", and its other fields
// cleared. The count stays 4 and entry 3 is untouched.
TEST(ModuleChannel, AggiungiCanalePreparesTheEntryAtTheCount) {
    StructConfiguration r;
    r.numberOfChannels = 4;
    r.channels[4].description = QStringLiteral("old");
    r.channels[4].gain = 9;
    r.channels[4].locationX = QStringLiteral("1");
    r.channels[3].description = QStringLiteral("keep");
    ModuleChannel::AggiungiCanale(r);
    EXPECT_EQ(r.numberOfChannels, 4);
    EXPECT_EQ(r.channels[4].id, QStringLiteral("4"));
    EXPECT_EQ(r.channels[4].description, QString());
    EXPECT_EQ(r.channels[4].gain, 0);
    EXPECT_EQ(r.channels[4].enabled, QStringLiteral("X"));
    EXPECT_EQ(r.channels[4].locationX, QString());
    EXPECT_EQ(r.channels[4].delay, QStringLiteral("0"));
    EXPECT_EQ(r.channels[3].description, QStringLiteral("keep"));
}

TEST(ModuleChannel, AggiungiCanaleOutsideTheTableIsAnError) {
    AbortThrows guard;
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbIgnore);
    StructConfiguration r;
    // A count of 256 puts the entry outside the table, which is reported once with a message
    // naming AggiungiCanale.
    r.numberOfChannels = 256;
    ModuleChannel::AggiungiCanale(r);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].contains(QStringLiteral("AggiungiCanale")));
}

} // namespace
