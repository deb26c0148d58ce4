/*
 * Tests for ClassConfiguration: which setters emit which signals and with what arguments, the
 * defaults of a new object, the CRLF text block from toString, channel lookups by 1-based position
 * and by id, removal and clearing, and deep cloning. EventLog connects to every signal of one
 * configuration and turns each emission into a text line, so a case can compare the exact sequence
 * of events a single write produces. Each case builds a fresh configuration and log, so events
 * never carry over from one case to the next. Channels are shared ChannelPtr objects, so the tests
 * also check whether a change made through one holder shows in another.
 */
#include "ClassConfiguration.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Records every event of a configuration, in order, with its arguments as text.
class EventLog {
public:
    // The lambdas capture this with no QObject context, so Qt never disconnects them when the log
    // dies; the log must not be destroyed while the configuration can still emit.
    explicit EventLog(ClassConfiguration &c) {
        QObject::connect(&c, &ClassConfiguration::filtersChanged, [this](bool a, bool h, bool l) {
            // Each bool goes through the integer overload of arg, so true, false, false is logged
            // as filtersChanged(1,0,0).
            add(QStringLiteral("filtersChanged(%1,%2,%3)").arg(a).arg(h).arg(l));
        });
        QObject::connect(&c, &ClassConfiguration::memoLabelChanged,
                         [this](const QString &v) { add(QStringLiteral("memoLabelChanged(%1)").arg(v)); });
        QObject::connect(&c, &ClassConfiguration::noiseMonitorChanged,
                         [this](bool v) { add(QStringLiteral("noiseMonitorChanged(%1)").arg(v)); });
        QObject::connect(&c, &ClassConfiguration::noteChanged,
                         [this](const QString &v) { add(QStringLiteral("noteChanged(%1)").arg(v)); });
        // This signal has no arguments, so only the fact that it was emitted is logged.
        QObject::connect(&c, &ClassConfiguration::numberOfChannelsChanged,
                         [this] { add(QStringLiteral("numberOfChannelsChanged()")); });
        QObject::connect(&c, &ClassConfiguration::samplingLenChanged,
                         [this](double v) { add(QStringLiteral("samplingLenChanged(%1)").arg(v)); });
        // The multi-argument arg fills %1 to %3 in a single pass, so an empty coordinate leaves an
        // empty field, as in shotCoordinateChanged(1,,), and a value containing a marker is not
        // substituted again.
        QObject::connect(&c, &ClassConfiguration::shotCoordinateChanged,
                         [this](const QString &x, const QString &y, const QString &z) {
                             add(QStringLiteral("shotCoordinateChanged(%1,%2,%3)").arg(x, y, z));
                         });
        QObject::connect(&c, &ClassConfiguration::spsChanged,
                         [this](int32_t v) { add(QStringLiteral("spsChanged(%1)").arg(v)); });
        QObject::connect(&c, &ClassConfiguration::startFromPcChanged,
                         [this](bool v) { add(QStringLiteral("startFromPcChanged(%1)").arg(v)); });
    }
    // Lines appear in the order the signals were emitted.
    QStringList events;

private:
    void add(const QString &e) { events << e; }
};

// One write to try: a label for SCOPED_TRACE, the write itself, and the exact event lines it must
// produce.
struct EventCase {
    const char *what;
    std::function<void(ClassConfiguration &)> write;
    QStringList expected;
};

// Builds a channel with the given id and enabled flag; the other fields are zero or empty, so its
// gain starts at 0.
ChannelPtr makeChannel(int id, bool enabled) {
    auto c = std::make_shared<classChannelOrvano>();
    c->init(static_cast<int16_t>(id), enabled, 0, QString(), QString(), QString(), QString(), 0, QString());
    return c;
}

// The cases show that a setter emits its signal even when the value does not change (the filter
// switch and sps cases, clearChannels on an empty list). removeChannel with position 0, or past
// the end of the list, emits nothing. Each shot coordinate setter sends all three current
// coordinates. The setters after the marker comment emit no signal at all.
TEST(ClassConfiguration, EventsOfEveryWrite) {
    const std::vector<EventCase> cases = {
        {"doesFiltersApply",
         [](ClassConfiguration &c) { c.setDoesFiltersApply(true); },
         {"filtersChanged(1,0,0)"}},
        {"doesHighFilterApply",
         [](ClassConfiguration &c) { c.setDoesHighFilterApply(true); },
         {"filtersChanged(0,1,0)"}},
        {"doesLowFilterApply",
         [](ClassConfiguration &c) { c.setDoesLowFilterApply(true); },
         {"filtersChanged(0,0,1)"}},
        {"filters unchanged",
         [](ClassConfiguration &c) { c.setDoesLowFilterApply(false); },
         {"filtersChanged(0,0,0)"}},
        {"shotCoordinateX",
         [](ClassConfiguration &c) { c.setShotCoordinateX(QStringLiteral("1")); },
         {"shotCoordinateChanged(1,,)"}},
        {"shotCoordinateY",
         [](ClassConfiguration &c) { c.setShotCoordinateY(QStringLiteral("2")); },
         {"shotCoordinateChanged(,2,)"}},
        {"shotCoordinateZ",
         [](ClassConfiguration &c) { c.setShotCoordinateZ(QStringLiteral("3")); },
         {"shotCoordinateChanged(,,3)"}},
        {"memoLabel",
         [](ClassConfiguration &c) { c.setMemoLabel(QStringLiteral("L")); },
         {"memoLabelChanged(L)"}},
        {"noiseMonitor", [](ClassConfiguration &c) { c.setNoiseMonitor(true); }, {"noiseMonitorChanged(1)"}},
        {"note", [](ClassConfiguration &c) { c.setNote(QStringLiteral("n")); }, {"noteChanged(n)"}},
        {"samplingLen", [](ClassConfiguration &c) { c.setSamplingLen(0.5); }, {"samplingLenChanged(0.5)"}},
        {"sps", [](ClassConfiguration &c) { c.setSps(1000); }, {"spsChanged(1000)"}},
        {"sps unchanged", [](ClassConfiguration &c) { c.setSps(0); }, {"spsChanged(0)"}},
        {"startFromPc", [](ClassConfiguration &c) { c.setStartFromPc(true); }, {"startFromPcChanged(1)"}},
        {"addChannel",
         [](ClassConfiguration &c) { c.addChannel(makeChannel(1, true)); },
         {"numberOfChannelsChanged()"}},
        {"clearChannels of an empty list",
         [](ClassConfiguration &c) { c.clearChannels(); },
         {"numberOfChannelsChanged()"}},
        {"removeChannel(0)", [](ClassConfiguration &c) { c.removeChannel(0); }, {}},
        {"removeChannel(1) of an empty list", [](ClassConfiguration &c) { c.removeChannel(1); }, {}},
        // Values without events.
        {"name", [](ClassConfiguration &c) { c.setName(QStringLiteral("x")); }, {}},
        {"automaticGain", [](ClassConfiguration &c) { c.setAutomaticGain(2); }, {}},
        {"totalRecordingTime", [](ClassConfiguration &c) { c.setTotalRecordingTime(3); }, {}},
        {"samplingNumber", [](ClassConfiguration &c) { c.setSamplingNumber(3); }, {}},
        {"automaticOffsetApplied", [](ClassConfiguration &c) { c.setAutomaticOffsetApplied(false); }, {}},
        {"doesZeroPhaseFilterApply", [](ClassConfiguration &c) { c.setDoesZeroPhaseFilterApply(true); }, {}},
        {"filter values",
         [](ClassConfiguration &c) {
             c.setValueOfLowFilter(1);
             c.setValueOfHighFilter(2);
             c.setNumberOfLowFilterPoles(3);
             c.setNumberOfHighFilterPoles(4);
         },
         {}},
        {"Quarvel values",
         [](ClassConfiguration &c) {
             c.setQVGeometry(QStringLiteral("g"));
             c.setQVOffset(1);
             c.setQVRadius1(2);
             c.setQVRadius2(3);
             c.setQvSourceType(QStringLiteral("s"));
             c.setQvGeophoneType(QStringLiteral("p"));
         },
         {}},
        {"version2", [](ClassConfiguration &c) { c.setVersion2(3); }, {}},
    };
    // A new configuration and log for every case, so each expectation holds only the events of
    // that one write.
    for (const EventCase &k : cases) {
        SCOPED_TRACE(k.what);
        ClassConfiguration c;
        EventLog log(c);
        k.write(c);
        EXPECT_EQ(log.events, k.expected);
    }
}

// The handler sees 2000, which shows the setter stores the value before it emits. Otherwise a
// listener would read the old value.
TEST(ClassConfiguration, HandlerReadsTheNewValueInsideTheSetter) {
    ClassConfiguration c;
    c.setDoesFiltersApply(true);
    int seen = -1;
    QObject::connect(&c, &ClassConfiguration::spsChanged, [&] { seen = c.sps(); });
    c.setSps(2000);
    EXPECT_EQ(seen, 2000);
    // filtersChanged carries all three current switches.
    QSignalSpy spy(&c, &ClassConfiguration::filtersChanged);
    c.setDoesHighFilterApply(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(0).at(1).toBool(), true);
    EXPECT_EQ(spy.at(0).at(2).toBool(), false);
}

// A new object has automatic offset on, every other switch off and no channels. The block starts
// with a ConfigurationClass header and Version=1, and ends every line with CRLF. Numbers follow "=
// " while texts follow "=" directly.
TEST(ClassConfiguration, NewObjectDefaultsAndTextBlock) {
    ClassConfiguration c;
    EXPECT_TRUE(c.automaticOffsetApplied());
    EXPECT_FALSE(c.noiseMonitor());
    EXPECT_FALSE(c.startFromPc());
    EXPECT_FALSE(c.doesFiltersApply());
    EXPECT_EQ(c.getNumberOfChannels(), 0);
    EXPECT_EQ(c.toString(),
              QStringLiteral("ConfigurationClass\r\nVersion=1\r\nShot coordinate x=\r\nShot coordinate y=\r\n"
                             "Shot coordinate z=\r\nLabel=\r\nLen= 0\r\nAutomatic offset= 1\r\n"
                             "Noise monitor= 0\r\nSps= 0\r\nStart from pc= 0\r\n"));
}

// A sampling length and the exact Len line toString must write for it.
struct LenCase {
    double len;
    const char *line;
};

// A fraction loses its leading zero (0.5 becomes ".5"), and a minus sign takes the place of the
// blank that a positive number gets ("Len=-.25"). Texts are written as they are, so commas and
// equals signs in a label stay unescaped.
TEST(ClassConfiguration, TextBlockNumbers) {
    const LenCase cases[] = {
        {0.5, "Len= .5\r\n"}, {2, "Len= 2\r\n"}, {1.5, "Len= 1.5\r\n"}, {-0.25, "Len=-.25\r\n"}};
    for (const LenCase &k : cases) {
        ClassConfiguration c;
        c.setSamplingLen(k.len);
        EXPECT_TRUE(c.toString().contains(QString::fromLatin1(k.line))) << k.line;
    }
    ClassConfiguration c;
    c.setSps(20000);
    c.setNoiseMonitor(true);
    c.setStartFromPc(true);
    c.setAutomaticOffsetApplied(false);
    c.setMemoLabel(QStringLiteral("a,b=c"));
    c.setShotCoordinateX(QStringLiteral("-1.5"));
    const QString s = c.toString();
    EXPECT_TRUE(s.contains(QStringLiteral("\r\nSps= 20000\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("\r\nNoise monitor= 1\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("\r\nStart from pc= 1\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("\r\nAutomatic offset= 0\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("\r\nLabel=a,b=c\r\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("\r\nShot coordinate x=-1.5\r\n")));
}

// Positions are 1-based: getChannel(0) and getChannel(4) of three channels both give nullptr, and
// so does an unknown id. Enabled ids come back in list order, leaving out the disabled channel 2.
TEST(ClassConfiguration, ChannelLookups) {
    ClassConfiguration c;
    c.addChannel(makeChannel(1, true));
    c.addChannel(makeChannel(2, false));
    c.addChannel(makeChannel(5, true));
    EXPECT_EQ(c.getNumberOfChannels(), 3);
    EXPECT_EQ(c.getNumberOfEnabledChannels(), 2);
    EXPECT_EQ(c.getEnabledChannelsIds(), (std::vector<int16_t>{1, 5}));
    EXPECT_EQ(c.getFirstEnabledChannel(), c.getChannel(1));
    EXPECT_EQ(c.getChannelById(2), c.getChannel(2));
    EXPECT_EQ(c.getChannelById(3), nullptr);
    EXPECT_EQ(c.getChannel(0), nullptr);
    EXPECT_EQ(c.getChannel(4), nullptr);
    EXPECT_EQ(c.getChannel(3)->id(), 5);
}

// With no enabled channel, the first-enabled lookup gives nullptr and the id list is empty rather
// than failing.
TEST(ClassConfiguration, NoEnabledChannel) {
    ClassConfiguration c;
    c.addChannel(makeChannel(1, false));
    EXPECT_EQ(c.getFirstEnabledChannel(), nullptr);
    EXPECT_TRUE(c.getEnabledChannelsIds().empty());
}

// With two channels of id 4, the id lookup returns the one added first (position 1).
TEST(ClassConfiguration, DuplicateIdsGiveTheEarlierChannel) {
    ClassConfiguration c;
    c.addChannel(makeChannel(4, false));
    c.addChannel(makeChannel(4, true));
    EXPECT_EQ(c.getChannelById(4), c.getChannel(1));
}

// Positions 0 and 5 of four channels are ignored without a signal. Removing position 2 shifts ids
// 3 and 4 down to positions 2 and 3 and emits once. clearChannels emits a second time.
TEST(ClassConfiguration, RemoveChannelShiftsTheLaterOnes) {
    ClassConfiguration c;
    for (int id = 1; id <= 4; ++id)
        c.addChannel(makeChannel(id, true));
    QSignalSpy spy(&c, &ClassConfiguration::numberOfChannelsChanged);
    c.removeChannel(0);
    c.removeChannel(5);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(c.getNumberOfChannels(), 4);
    c.removeChannel(2);
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(c.getNumberOfChannels(), 3);
    EXPECT_EQ(c.getChannel(2)->id(), 3);
    EXPECT_EQ(c.getChannel(3)->id(), 4);
    c.clearChannels();
    EXPECT_EQ(c.getNumberOfChannels(), 0);
    EXPECT_EQ(spy.count(), 2);
}

// The configuration holds the same shared object it was given, so later changes through ch show
// up. That includes the enabled count, which drops to 0.
TEST(ClassConfiguration, AddedRecordIsHeldNotCopied) {
    ClassConfiguration c;
    ChannelPtr ch = makeChannel(3, true);
    c.addChannel(ch);
    ch->setGain(7);
    ch->setEnabling(false);
    EXPECT_EQ(c.getChannel(1)->gain(), 7);
    EXPECT_EQ(c.getNumberOfEnabledChannels(), 0);
}

// Every scalar, text and filter or Quarvel value set here must survive clone, and the toString of
// the copy must equal the source's. The channels must be new objects, not the shared pointers of
// the source.
TEST(ClassConfiguration, CloneIsDeep) {
    ClassConfiguration src;
    src.setAutomaticGain(2);
    src.setSamplingNumber(3);
    src.setVersion2(3);
    src.setAutomaticOffsetApplied(false);
    src.setDoesZeroPhaseFilterApply(true);
    src.setValueOfLowFilter(12.5);
    src.setNumberOfLowFilterPoles(4);
    src.setValueOfHighFilter(150);
    src.setNumberOfHighFilterPoles(6);
    src.setTotalRecordingTime(30);
    src.setQvGeophoneType(QStringLiteral("4.5 Hz"));
    src.setQvSourceType(QStringLiteral("hammer"));
    src.setQVGeometry(QStringLiteral("circle"));
    src.setQVRadius1(5);
    src.setQVRadius2(10);
    src.setQVOffset(2.5);
    src.setDoesFiltersApply(true);
    src.setDoesHighFilterApply(true);
    src.setDoesLowFilterApply(true);
    src.setShotCoordinateX(QStringLiteral("1"));
    src.setShotCoordinateY(QStringLiteral("2"));
    src.setShotCoordinateZ(QStringLiteral("3"));
    src.setMemoLabel(QStringLiteral("label"));
    src.setNoiseMonitor(true);
    src.setNote(QStringLiteral("a\r\nb"));
    src.setSamplingLen(2);
    src.setSps(4000);
    src.setStartFromPc(true);
    src.setName(QStringLiteral("Site A"));
    ChannelPtr ch = makeChannel(7, false);
    ch->setVoltage(QStringLiteral("12.1"));
    ch->setChannelVersion(QStringLiteral("03.00"));
    src.addChannel(ch);
    src.addChannel(makeChannel(8, true));

    std::unique_ptr<ClassConfiguration> copy = src.clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toString(), src.toString());
    EXPECT_EQ(copy->automaticGain(), 2);
    EXPECT_EQ(copy->samplingNumber(), 3);
    EXPECT_EQ(copy->version2(), 3);
    EXPECT_FALSE(copy->automaticOffsetApplied());
    EXPECT_TRUE(copy->doesZeroPhaseFilterApply());
    EXPECT_EQ(copy->valueOfLowFilter(), 12.5);
    EXPECT_EQ(copy->numberOfLowFilterPoles(), 4);
    EXPECT_EQ(copy->valueOfHighFilter(), 150);
    EXPECT_EQ(copy->numberOfHighFilterPoles(), 6);
    EXPECT_EQ(copy->totalRecordingTime(), 30);
    EXPECT_EQ(copy->qvGeophoneType(), QStringLiteral("4.5 Hz"));
    EXPECT_EQ(copy->qvSourceType(), QStringLiteral("hammer"));
    EXPECT_EQ(copy->QVGeometry(), QStringLiteral("circle"));
    EXPECT_EQ(copy->QVRadius1(), 5);
    EXPECT_EQ(copy->QVRadius2(), 10);
    EXPECT_EQ(copy->QVOffset(), 2.5);
    EXPECT_TRUE(copy->doesFiltersApply());
    EXPECT_TRUE(copy->doesHighFilterApply());
    EXPECT_TRUE(copy->doesLowFilterApply());
    EXPECT_EQ(copy->note(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(copy->name(), QStringLiteral("Site A"));
    ASSERT_EQ(copy->getNumberOfChannels(), 2);
    EXPECT_NE(copy->getChannel(1), src.getChannel(1));
    EXPECT_EQ(copy->getChannel(1)->toString(), ch->toString());
    EXPECT_EQ(copy->getChannel(1)->channelVersion(), QStringLiteral("03.00"));
    EXPECT_TRUE(copy->getChannel(1)->voltage().isEmpty());

    // Each change made to the copy, whether to a channel, a scalar or the channel list, must leave
    // the source as it was; the source channel keeps gain 0 from makeChannel.
    copy->getChannel(1)->setGain(9);
    copy->setSps(200);
    copy->removeChannel(2);
    copy->setQVRadius1(99);
    EXPECT_EQ(src.getChannel(1)->gain(), 0);
    EXPECT_EQ(src.sps(), 4000);
    EXPECT_EQ(src.getNumberOfChannels(), 2);
    EXPECT_EQ(src.QVRadius1(), 5);
}

} // namespace
