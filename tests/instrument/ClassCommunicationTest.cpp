// The link's operations over a real local TCP connection to an in-process head
// unit: what each operation sends and announces, how it reads the answer, its
// result codes, the inactivity time-outs and the refusal of re-entry.
//
// The head unit answers from this process, while the link waits for it: when
// the machine holds this process up longer than an answer's time-out, the link
// gives up on an answer that was on time. So whatever an answer coming in time
// decides (a result but a time-out, the text read, the events that carry it)
// is a timing check of a case run in passes on a fresh head unit and link; the
// frames sent, the announcements, the time-outs that no hold-up can avoid and
// the refusals made before anything is sent hold in every pass.
#include "ClassCommunication.h"
#include "Clock.h"
#include "FakeHeadUnit.h"
#include "HeldUpPasses.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QTimer>

#include <functional>
#include <limits>
#include <pty.h>
#include <unistd.h>

namespace {

using R = ClassCommunication;

// Drives the link (ClassCommunication) against a FakeHeadUnit listening on a local TCP port. It
// checks the frame each operation sends, the sendCommand announcement and result it gives, how
// answers are read into texts, levels and samples, and how waits, dropped connections and re-entry
// behave. LinkToUnit wires a socket, the TCP/IP port type, the loopback host and the unit's port
// into one link. LinkOverTcp gives single-run tests one such pair and reruns timing-dependent
// cases on fresh pairs through inPasses. Each case sets a responder or fixed answer on the unit,
// calls link operations, then inspects results, signal spies and the frames the unit recorded; hex
// removes the spaces from spaced hex text before decoding it.
QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The margin the head unit's answers leave: the latest of them (a pause of 180 ms
// within a time-out of 250 ms) still comes in time with this process held up
// that long.
constexpr int kAnswersInTimeMs = 50;

// The link pointed at an in-process head unit over TCP/IP.
struct LinkToUnit {
    // Hands the link the socket as its TCP control, selects TCP/IP and aims it at the loopback
    // host and the unit's listening port, passed as text; without the control or the port type the
    // link answers 6, as the LinkSetup tests show.
    LinkToUnit() {
        link.setControlForEthernet(&socket);
        link.setCommunicationPortType(R::portTcpIp);
        link.setWinsockRemoteHost(QStringLiteral("127.0.0.1"));
        link.setWinsockRemotePort(QString::number(unit.port()));
    }
    // Declared first, so it is constructed before and destroyed after the socket and link that
    // connect to it.
    FakeHeadUnit unit;
    QTcpSocket socket;
    ClassCommunication link;
};

// Single-run tests use `unit` and `link`, which refer into `own`; tests that go through inPasses
// leave `own` idle and get a fresh pair on each pass.
class LinkOverTcp : public ::testing::Test {
protected:
    // Runs `pass` on a fresh head unit and link, again while a timing check
    // failed with this process held up (see testsupport::runUntilNotHeldUp).
    static void inPasses(const std::function<void(FakeHeadUnit &unit, ClassCommunication &link)> &pass) {
        // A new LinkToUnit per attempt, so no open connection, recorded frame or responder from a
        // held-up attempt leaks into the next.
        testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [&] {
            LinkToUnit fresh;
            pass(fresh.unit, fresh.link);
        });
    }

    // Declared before the two references below, so it is built before they bind to its members.
    LinkToUnit own;
    FakeHeadUnit &unit = own.unit;
    ClassCommunication &link = own.link;
};

// ---------------------------------------------------------------------------
// What every operation sends and announces.

struct OperationCase {
    // Printed with every failed expectation, so a failure names its row.
    const char *name;
    // Calls one operation on the link, filling any out-parameters it needs, and returns its
    // result.
    std::function<int32_t(ClassCommunication &)> run;
    // The whole frame the unit must receive, as spaced hex.
    const char *frameHex;
    // Expected first argument of sendCommand.
    int code;
    // Expected second argument of sendCommand: the module or booster number the operation was
    // given, or 0 for operations without one.
    int id;
};

class OperationTable : public LinkOverTcp, public ::testing::WithParamInterface<OperationCase> {};

// Each row must return 0, leave lastResult equal to its result, emit sendCommand exactly once with
// its code and id, and put exactly its own frame on the wire.
TEST_P(OperationTable, SendsItsFrameAndAnnouncesItsCode) {
    const OperationCase &c = GetParam();
    inPasses([&c](FakeHeadUnit &unit, ClassCommunication &link) {
        // Picks an answer from the two letters at bytes 1 and 2 of the frame, each shaped for what
        // that operation reads; DE, PT, SM, RS and AO get no answer at all, yet the table still
        // expects 0 from them.
        unit.setResponder([](const QByteArray &frame) -> QList<FakeAnswer> {
            const QByteArray letters = frame.mid(1, 2);
            if (letters == "MV" || letters == "BV")
                return {{"02.20   ", 0}};
            if (letters == "VE")
                return {{QByteArray("VE") + frame.at(3) + "0310\r", 0}};
            if (letters == "SH" || letters == "BS" || letters == "CH")
                return {{QByteArray(8, '\x10'), 0}};
            if (letters == "NM")
                return {{hex("82 01 02 00 00"), 0}};
            if (letters == "SP")
                return {{hex("00"), 0}};
            if (letters == "DL")
                return {{hex("E8 03 02 00 01 00 02 00"), 0}};
            if (letters == "DE" || letters == "PT" || letters == "SM" || letters == "RS" || letters == "AO")
                return {};
            // Every other operation gets a single 0x06 byte.
            return {{hex("06"), 0}};
        });
        QSignalSpy spy(&link, &ClassCommunication::sendCommand);
        const int32_t r = c.run(link);
        TIMING_CHECK(EXPECT_EQ(r, 0) << c.name);
        // Holds in every pass: whatever the result was, lastResult must report the same value.
        EXPECT_EQ(link.lastResult(), r) << c.name;
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy.at(0).at(0).toInt(), c.code) << c.name;
        EXPECT_EQ(spy.at(0).at(1).toInt(), c.id) << c.name;
        // The frames without an answer (and one whose answer came late) are read after a moment.
        for (int i = 0; i < 50 && unit.frames().isEmpty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Exactly one frame, so no operation retries or sends a second command.
        ASSERT_EQ(unit.frames().size(), 1) << c.name;
        // Compared as spaced hex text, so a mismatch prints both frames in readable form.
        EXPECT_EQ(unit.frames().at(0).toHex(' '), hex(c.frameHex).toHex(' ')) << c.name;
    });
}

// Codes run from 1 to 24 in table order; isEndedSampling asks module 5 yet announces id 0, and
// poweronMaster(200) still sends its frame, unlike 199 in OldHeadUnitsAreNotPoweredOn.
const OperationCase kOperations[] = {
    {"poweronBooster", [](R &l) { return l.poweronBooster(3); }, "24 42 49 03 00 00 00 0D", 1, 3},
    {"poweroffBoosters", [](R &l) { return l.poweroffBoosters(); }, "24 42 4F 00 00 00 00 0D", 2, 0},
    {"getBoosterHealth",
     [](R &l) {
         // Out-parameters the operation fills; this table checks only the result, the announcement
         // and the frame.
         QString a, t, v;
         return l.getBoosterHealth(2, a, t, v);
     },
     "24 42 53 02 00 00 00 0D", 3, 2},
    {"getBoosterVersion",
     [](R &l) {
         QString a;
         return l.getBoosterVersion(4, a);
     },
     "24 42 56 04 00 00 00 0D", 4, 4},
    {"getChannelHealth",
     [](R &l) {
         QString a, v;
         bool s = false;
         return l.getChannelHealth(9, a, v, s);
     },
     "24 43 48 09 00 00 00 0D", 5, 9},
    {"setRecordingDelay", [](R &l) { return l.setRecordingDelay(1000, QStringLiteral("0.5")); },
     "24 44 45 00 F4 01 00 0D", 6, 0},
    {"getChannelSamples",
     [](R &l) {
         std::vector<int32_t> s;
         bool b = false;
         return l.getChannelSamples(1, 1, 12, 2, false, 2, 1, s, 1000, b);
     },
     "24 44 4C 0C 01 00 00 0D", 7, 12},
    {"setChannelGain",
     [](R &l) {
         bool s = false;
         return l.setChannelGain(5, 1, 2, s);
     },
     "24 47 41 05 01 02 00 0D", 8, 5},
    {"getMasterVersion",
     [](R &l) {
         QString a;
         return l.getMasterVersion(a);
     },
     "24 4D 56 2D 2D 2D 2D 0D", 9, 0},
    {"poweroffMaster", [](R &l) { return l.poweroffMaster(); }, "24 4F 46 2D 2D 2D 2D 0D", 10, 0},
    {"poweronMaster", [](R &l) { return l.poweronMaster(200); }, "24 4F 4E 2D 2D 2D 2D 0D", 11, 0},
    {"pretrigger", [](R &l) { return l.pretrigger(1000, 2048); }, "24 50 54 E8 03 00 08 0D", 12, 0},
    {"reset", [](R &l) { return l.reset(); }, "24 52 53 2D 2D 2D 2D 0D", 13, 0},
    {"getMasterHealth",
     [](R &l) {
         QString a, v, t;
         return l.getMasterHealth(220, true, a, v, t);
     },
     "24 53 48 FF 2D 2D 2D 0D", 14, 0},
    {"shotFromPC", [](R &l) { return l.shotFromPC(); }, "24 53 4D 2D 2D 2D 2D 0D", 15, 0},
    {"doesShot", [](R &l) { return l.doesShot(); }, "24 53 50 00 00 00 00 0D", 16, 0},
    {"getChannelVersion",
     [](R &l) {
         QString a;
         bool s = false;
         return l.getChannelVersion(7, a, s);
     },
     "24 56 45 07 00 00 00 0D", 17, 7},
    {"isEndedSampling", [](R &l) { return l.isEndedSampling(5); }, "24 56 45 05 00 00 00 0D", 18, 0},
    {"calibrateChannelsOffset", [](R &l) { return l.calibrateChannelsOffset(); }, "24 41 4F 00 00 00 00 0D",
     19, 0},
    {"getNoiseLevel",
     [](R &l) {
         int32_t level = 0;
         return l.getNoiseLevel(6, 5, level);
     },
     "24 4E 4D 06 08 00 00 0D", 20, 6},
    {"setBoosterId",
     [](R &l) {
         QString a;
         return l.setBoosterId(4, a);
     },
     "24 42 44 00 04 00 00 0D", 21, 4},
    {"setChannelId",
     [](R &l) {
         QString a;
         return l.setChannelId(7, a);
     },
     "24 49 44 07 0B 16 21 0D", 22, 7},
    {"changeChannelId",
     [](R &l) {
         QString a;
         return l.changeChannelId(3, 40, a);
     },
     "24 4D 44 03 28 2C 37 0D", 23, 3},
    {"setBaudrate", [](R &l) { return l.setBaudrate(); }, "24 42 52 2D 2D 2D 2D 0D", 24, 0},
};

// No name generator, so the rows appear under numeric suffixes.
INSTANTIATE_TEST_SUITE_P(AllOperations, OperationTable, ::testing::ValuesIn(kOperations));

// ---------------------------------------------------------------------------
// Settings and transport.

TEST(LinkSetup, WithoutAPortTypeEveryOperationGivesSixAndSendsNothing) {
    // No port type is set, so every operation below is refused before anything is sent.
    ClassCommunication link;
    QSignalSpy spy(&link, &ClassCommunication::sendCommand);
    QSignalSpy version(&link, &ClassCommunication::masterVersionChanged);
    QString answer;
    EXPECT_EQ(link.getMasterVersion(answer), 6);
    EXPECT_EQ(link.poweroffMaster(), 6);
    std::vector<int32_t> samples;
    bool series = true;
    EXPECT_EQ(link.getChannelSamples(1, 1, 3, 2, false, 10, 0, samples, 1000, series), 6);
    // Even a refused download sizes the vector to the count plus one and fills it with zeros: 10
    // asked gives 11 entries.
    EXPECT_EQ(samples, std::vector<int32_t>(11, 0));
    // downloadSps stays 0, since no header was ever read.
    EXPECT_EQ(link.downloadSps(), 0);
    EXPECT_EQ(spy.count(), 0);
    // A refused version request still raises masterVersionChanged, carrying the result 6.
    EXPECT_EQ(version.count(), 1);
    EXPECT_EQ(version.at(0).at(0).toInt(), 6);
    EXPECT_EQ(link.lastResult(), 6);
}

// Each transport needs its own control: choosing serial without a serial port, or TCP/IP without a
// socket, gives 6, and so does testWinsockControl.
TEST(LinkSetup, ChosenTransportWithoutItsControlGivesSix) {
    ClassCommunication link;
    link.setCommunicationPortType(R::portSerial);
    EXPECT_EQ(link.reset(), 6);
    link.setCommunicationPortType(R::portTcpIp);
    EXPECT_EQ(link.reset(), 6);
    EXPECT_EQ(link.testWinsockControl(), 6);
}

// A port that is no number, or one above 65535 such as 70000, gives 20 from both the control test
// and an operation, and no frame reaches the unit.
TEST_F(LinkOverTcp, ARemotePortThatIsNoNumberGivesTwenty) {
    link.setWinsockRemotePort(QStringLiteral("port"));
    EXPECT_EQ(link.testWinsockControl(), 20);
    QString answer;
    EXPECT_EQ(link.getMasterVersion(answer), 20);
    link.setWinsockRemotePort(QStringLiteral("70000"));
    EXPECT_EQ(link.getMasterVersion(answer), 20);
    EXPECT_TRUE(unit.frames().isEmpty());
}

TEST_F(LinkOverTcp, DefaultParametersSetHostAndPortOnRequest) {
    // The first flag resets the host and the second the port: this call changes only the port and
    // keeps the fixture's loopback host.
    link.setWinsockDefaultParameters(false, true);
    EXPECT_EQ(link.winsockRemotePort(), QStringLiteral("10001"));
    EXPECT_EQ(link.winsockRemoteHost(), QStringLiteral("127.0.0.1"));
    link.setWinsockDefaultParameters(true, false);
    EXPECT_EQ(link.winsockRemoteHost(), ClassCommunication::defaultRemoteHost());
    EXPECT_EQ(link.version(), QStringLiteral("01.00"));
}

// Two requests share one connection; after the port changes, the third goes to the other unit,
// which sees exactly one connection and whose eight-byte answer is read as the five characters
// "02.15".
TEST_F(LinkOverTcp, AnOpenConnectionIsReusedAndANewPortReconnects) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways("02.20   ");
        QString answer;
        TIMING_CHECK(EXPECT_EQ(link.getMasterVersion(answer), 0));
        TIMING_CHECK(EXPECT_EQ(link.getMasterVersion(answer), 0));
        EXPECT_EQ(unit.connections(), 1);
        FakeHeadUnit other;
        other.answerAlways("02.15   ");
        link.setWinsockRemotePort(QString::number(other.port()));
        const int32_t r = link.getMasterVersion(answer);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("02.15") : QString());
        EXPECT_EQ(other.connections(), 1);
    });
}

TEST_F(LinkOverTcp, NobodyListeningGivesOneWithinAboutASecond) {
    // Created and destroyed only to learn a port that was free a moment ago and now has no
    // listener.
    FakeHeadUnit *closed = new FakeHeadUnit;
    const quint16 port = closed->port();
    delete closed;
    link.setWinsockRemotePort(QString::number(port));
    QElapsedTimer t;
    t.start();
    QString answer;
    // Nothing listening gives 1; the 5000 ms bound leaves wide room over the expected second.
    EXPECT_EQ(link.getMasterVersion(answer), 1);
    EXPECT_LT(t.elapsed(), 5000);
}

// The loss is seen while the link waits for its answer: a link that gave up on
// the answer first (this process held up) meets it at the next operation.
TEST_F(LinkOverTcp, ADroppedConnectionIsReportedAndTheNextOperationReconnects) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // The second frame is the one that finds the connection dropped and gets no answer; the
        // first and third get a version.
        unit.setResponder([&unit](const QByteArray &frame) -> QList<FakeAnswer> {
            if (unit.frames().size() == 2) {
                unit.dropClient();
                return {};
            }
            return {{"02.20   ", 0}};
        });
        QSignalSpy lost(&link, &ClassCommunication::connectionLost);
        QString answer;
        TIMING_CHECK(ASSERT_EQ(link.getMasterVersion(answer), 0));
        // 5 holds in every pass: the second request never gets an answer, whether the loss or the
        // time-out is seen first.
        EXPECT_EQ(link.getMasterVersion(answer), 5);
        TIMING_CHECK(EXPECT_EQ(lost.count(), 1));
        // However the pass went, the loss is reported at most once.
        EXPECT_LE(lost.count(), 1);
        TIMING_CHECK(EXPECT_EQ(link.getMasterVersion(answer), 0));
        // The third request opens a second connection to the same unit.
        EXPECT_EQ(unit.connections(), 2);
    });
}

// ---------------------------------------------------------------------------
// Waits.

TEST_F(LinkOverTcp, AnAnswerThatKeepsComingWithinTheTimeOutSucceeds) {
    // Seven bytes at once and the eighth 150 ms later: that pause is within the 250 ms time-out,
    // so the answer must still be read whole.
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.setResponder([](const QByteArray &) -> QList<FakeAnswer> {
            return {{"02.20  ", 0}, {" ", 150}};
        });
        QString answer;
        const int32_t r = link.getMasterVersion(answer);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("02.20") : QString());
    });
}

// Not run in passes: a hold-up can only lengthen the 400 ms pause, so the time-out is certain.
TEST_F(LinkOverTcp, APauseLongerThanTheTimeOutGivesFiveAndAnEmptyAnswer) {
    unit.setResponder([](const QByteArray &) -> QList<FakeAnswer> { return {{"02.20  ", 0}, {" ", 400}}; });
    QSignalSpy version(&link, &ClassCommunication::masterVersionChanged);
    QString answer;
    EXPECT_EQ(link.getMasterVersion(answer), 5);
    EXPECT_TRUE(answer.isEmpty());
    // Even a timed-out request raises masterVersionChanged once, with result 5 and an empty text.
    ASSERT_EQ(version.count(), 1);
    EXPECT_EQ(version.at(0).at(0).toInt(), 5);
    EXPECT_TRUE(version.at(0).at(1).toString().isEmpty());
}

TEST_F(LinkOverTcp, AnAnswerLongerThanAskedGivesTheAskedBytes) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // Three bytes trail the expected answer; only the asked bytes are read, and "0310" becomes
        // "03.10" with a point after two digits.
        unit.answerAlways("VE\x07"
                          "0310\rXYZ");
        QString answer;
        bool series = false;
        const int32_t r = link.getChannelVersion(7, answer, series);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("03.10") : QString());
    });
}

TEST_F(LinkOverTcp, WaitsAcrossMidnightAndStepsOfTheWallClock) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // The wall clock starts just before midnight and keeps stepping, so a wait measured by the
        // wall clock would cross the day boundary; results must not change.
        testsupport::RunningClock clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59, 900)));
        clock.keepStepping(5);
        unit.setResponder([](const QByteArray &frame) -> QList<FakeAnswer> {
            if (frame.mid(1, 2) == "MV")
                return {{"02.2", 0}, {"0   ", 180}};
            return {};
        });
        QString answer;
        const int32_t r = link.getMasterVersion(answer);
        TIMING_CHECK(EXPECT_EQ(r, 0)); // a pause of 180 ms within the 250 ms time-out
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("02.20") : QString());
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(link.doesShot(), 5); // silence ends at its time-out, neither at once nor later
        // At least the full 250 ms must pass whatever the wall clock does; the upper bound is
        // loose.
        EXPECT_GE(t.elapsed(), 250);
        TIMING_CHECK(EXPECT_LT(t.elapsed(), 5000));
    });
}

TEST_F(LinkOverTcp, AnAnswerJustAfterItsTimeOutIsNotTakenForTheNextCommand) {
    // Module 2's answer goes out only once the link has given up on it (its notice
    // of the time-out): just after the time-out, however late this program runs.
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.setResponder([](const QByteArray &frame) -> QList<FakeAnswer> {
            // Module 2, the byte value 2 at position 3, gets no answer; other modules get their
            // version.
            if (frame.mid(1, 2) == "VE" && frame.at(3) != 2)
                return {{QByteArray("VE") + frame.at(3) + "0150\r", 0}};
            return {};
        });
        QList<int> timedOut;
        // Runs when the link reports module 2's failure; the late answer is sent at that moment,
        // so it arrives just as module 3's request is about to go out.
        QObject::connect(&link, &ClassCommunication::channelVersionChanged, &link,
                         [&](int result, int id, const QString &) {
                             if (result != 0) {
                                 timedOut << id;
                                 unit.sendNow(QByteArray("VE\x02"
                                                         "0250\r"));
                             }
                         });
        QString answer;
        bool series = false;
        EXPECT_EQ(link.getChannelVersion(2, answer, series), 5);
        // Module 2's request timed out and was reported exactly once.
        EXPECT_EQ(timedOut, QList<int>{2});
        // Never module 2's answer: module 3's own, or nothing when it came late.
        const int32_t r = link.getChannelVersion(3, answer, series);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("01.50") : QString());
        // A frame whose answer the link gave up on is read after a moment.
        for (int i = 0; i < 50 && unit.frames().size() < 2; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The unit saw exactly two frames, both version requests: nothing was resent.
        EXPECT_EQ(unit.letters(), (QStringList{"VE", "VE"}));
    });
}

// After a frame that has no answer (the arming) the next frame goes out as it is
// written: held back until the peer's system acknowledged the first (40 ms and
// more after it came), it would leave its answer that much less of its time-out,
// and an answer then late could pass for the next one's. The first exchanges of a
// connection are acknowledged at once, so the quickest of the later ones counts.
// How quick depends on this process keeping its time: a timing check.
TEST_F(LinkOverTcp, AFrameAfterOneWithoutAnAnswerGoesOutAtOnce) {
    // Version requests are answered, the arming (PT) is not.
    unit.setResponder([](const QByteArray &frame) -> QList<FakeAnswer> {
        if (frame.mid(1, 2) == "VE")
            return {{QByteArray("VE") + frame.at(3) + "0310\r", 0}};
        return {};
    });
    // Runs on the fixture's own pair rather than in fresh passes, with the lateness margin of
    // timers rather than of answers.
    testsupport::runUntilNotHeldUp(testsupport::TimerLateness::kHeldUpMs, [&] {
        qint64 quickestMs = std::numeric_limits<qint64>::max();
        // Eight arm-then-ask rounds on one connection; only rounds 4 to 7 count, past the first
        // exchanges that the peer acknowledges at once.
        for (int round = 0; round < 8; ++round) {
            ASSERT_EQ(link.pretrigger(1000, 100), 0);
            QElapsedTimer t;
            t.start();
            QString answer;
            bool series = false;
            TIMING_CHECK(ASSERT_EQ(link.getChannelVersion(1, answer, series), 0) << "round " << round);
            EXPECT_EQ(answer, QStringLiteral("03.10"));
            if (round >= 4)
                quickestMs = std::min(quickestMs, t.elapsed());
        }
        // 20 ms is well below the 40 ms acknowledgement delay a held-back frame would add.
        TIMING_CHECK(EXPECT_LT(quickestMs, 20) << "the quickest answer after an arming, in ms");
    });
}

// A block one byte short whose bytes trickle in, with pauses within the time-out
// and cuts in the middle of a sample: partial, each complete sample as it was sent.
struct TrickleCase {
    const char *name;
    // 2 or 3; the block's samples are written in this many bytes, low byte first.
    int bytesForSample;
    // Each cut ends the current piece and starts the next one after pauseMs.
    QList<int> cuts; // byte positions where a pause begins
    // The delay before every piece but the first.
    int pauseMs;
};

class TricklingBlock : public LinkOverTcp, public ::testing::WithParamInterface<TrickleCase> {};

TEST_P(TricklingBlock, IsPartialWithEverySampleAsSent) {
    const TrickleCase &c = GetParam();
    // 1000 samples, with the rate 1000 in the header.
    const int n = 1000;
    QByteArray block;
    // Header: rate then count, two bytes each, low byte first.
    block.append(char(1000 & 0xFF)).append(char(1000 >> 8)).append(char(n & 0xFF)).append(char(n >> 8));
    // Index 0 is not a sample and stays 0, matching what the link leaves there.
    std::vector<int32_t> sent(n + 1, 0);
    for (int k = 1; k <= n; ++k) {
        // Spreads values over the signed range of the sample width: k = 1 gives 37 - 32768 =
        // -32731 in two bytes and 4099 - 8388608 = -8384509 in three.
        const int32_t v = c.bytesForSample == 2 ? (k * 37) % 65536 - 32768 : (k * 4099) % 16777216 - 8388608;
        sent[size_t(k)] = v;
        // Only the low bytesForSample bytes of v are sent, so a three-byte sample carries its sign
        // in bit 23.
        for (int b = 0; b < c.bytesForSample; ++b)
            block.append(char((v >> (8 * b)) & 0xFF));
    }
    // Drops the final byte, so the last sample is incomplete: the two-byte block is 4 + 2000 - 1 =
    // 2003 bytes long.
    block.chop(1);
    // Held up longer than what is left of the time-out after a pause, the link
    // gives up early: partial (9) then means more than the last byte short (5).
    inPasses([&](FakeHeadUnit &unit, ClassCommunication &link) {
        // Splits the block at the cuts: for two_bytes_mid_sample the pieces are bytes 0–4 at once,
        // then 5–1000, 1001–1997 and 1998–2002 each after 700 ms, so byte 5, the second byte of
        // sample 1, arrives after a pause.
        unit.setResponder([&](const QByteArray &) {
            QList<FakeAnswer> pieces;
            int from = 0;
            for (int cut : c.cuts) {
                pieces.append({block.mid(from, cut - from), from == 0 ? 0 : c.pauseMs});
                from = cut;
            }
            pieces.append({block.mid(from), c.pauseMs});
            return pieces;
        });
        std::vector<int32_t> samples;
        bool series = false;
        const int32_t r =
            link.getChannelSamples(1, 1, 2, c.bytesForSample, false, n, 0, samples, 1000, series);
        TIMING_CHECK(EXPECT_EQ(r, 9));
        // The vector is sized n + 1 in every pass, whatever the result.
        ASSERT_EQ(samples.size(), sent.size());
        if (r == 9) {
            // Compares every entry but the incomplete last one, index 0 included.
            EXPECT_TRUE(std::equal(samples.begin(), samples.end() - 1, sent.begin()));
            // Rate and count are taken from the header even though the block is partial.
            EXPECT_EQ(link.downloadSps(), 1000);
            EXPECT_EQ(link.downloadLen(), n);
        }
    });
}

// Rows are named after their case so a failure names the layout.
INSTANTIATE_TEST_SUITE_P(Downloads, TricklingBlock,
                         ::testing::Values(TrickleCase{"two_bytes_header_apart", 2, {1, 3}, 400},
                                           TrickleCase{"two_bytes_mid_sample", 2, {5, 1001, 1998}, 700},
                                           TrickleCase{"three_bytes_mid_sample", 3, {4, 6, 1501, 2999}, 500}),
                         [](const auto &info) { return std::string(info.param.name); });

struct BadAnswerCase {
    const char *name;
    // Sent only in answer to the first frame.
    QByteArray answer;
    // Runs the operation and checks its own outputs before returning the result.
    std::function<int32_t(ClassCommunication &)> run;
    // The exact result expected from the bad answer when the pass was not held up.
    int32_t result;
};

class BadAnswers : public LinkOverTcp, public ::testing::WithParamInterface<BadAnswerCase> {};

// Held up, the link gives up on an answer before it came (a time-out instead of
// the refusal): the results are timing checks; that none is taken holds in
// every pass.
TEST_P(BadAnswers, AreRefusedAndTheNextCommandGetsItsOwnAnswer) {
    const BadAnswerCase &c = GetParam();
    inPasses([&c](FakeHeadUnit &unit, ClassCommunication &link) {
        int frames = 0;
        // A per-pass counter: the first frame gets the bad answer, every later frame a clean
        // version.
        unit.setResponder([&](const QByteArray &) -> QList<FakeAnswer> {
            return {{++frames == 1 ? c.answer : QByteArray("02.20   "), 0}};
        });
        const int32_t r = c.run(link);
        EXPECT_NE(r, 0);
        TIMING_CHECK(EXPECT_EQ(r, c.result));
        QString answer;
        // This request must get its own answer, so none of the bad bytes may remain to be read in
        // its place.
        const int32_t next = link.getMasterVersion(answer);
        TIMING_CHECK(EXPECT_EQ(next, 0));
        EXPECT_EQ(answer, next == 0 ? QStringLiteral("02.20") : QString());
    });
}

// A stray byte before a valid answer, a comma where the point belongs, or noise must all be
// refused; the stray byte before 0x06 gives 7 and before 0x00 gives 11, the same codes
// Acknowledgements and ShotAnswer give for 0x15.
const BadAnswerCase kBadAnswers[] = {
    {"head_unit_version_after_a_stray_byte",
     QByteArray("\xFF"
                "02.20   "),
     [](ClassCommunication &l) {
         QString a;
         const int32_t r = l.getMasterVersion(a);
         EXPECT_TRUE(a.isEmpty());
         return r;
     },
     5},
    {"booster_version_without_its_point", QByteArray("01,10   "),
     [](ClassCommunication &l) {
         QString a;
         return l.getBoosterVersion(1, a);
     },
     5},
    {"module_version_after_a_stray_byte",
     QByteArray("\xFFVE\x03"
                "0310\r"),
     [](ClassCommunication &l) {
         QString a;
         bool series = false;
         const int32_t r = l.getChannelVersion(3, a, series);
         EXPECT_TRUE(a.isEmpty());
         return r;
     },
     5},
    {"end_of_sampling_from_noise", QByteArray(8, '\xFF'),
     [](ClassCommunication &l) { return l.isEndedSampling(3); }, 5},
    {"power_on_after_a_stray_byte", QByteArray("\xFF\x06"),
     [](ClassCommunication &l) { return l.poweronMaster(220); }, 7},
    {"shot_poll_after_a_stray_byte", QByteArray("\xFF\x00"),
     [](ClassCommunication &l) { return l.doesShot(); }, 11},
};

INSTANTIATE_TEST_SUITE_P(Layouts, BadAnswers, ::testing::ValuesIn(kBadAnswers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LinkOverTcp, ProgressIsReportedWhileWaiting) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.setResponder([](const QByteArray &) -> QList<FakeAnswer> {
            // Four bytes, then four more after 30 ms: the last progress report must be 8 of 8.
            return {{"02.2", 0}, {"0   ", 30}};
        });
        QSignalSpy progress(&link, &ClassCommunication::progressOfReception);
        QString answer;
        TIMING_CHECK(ASSERT_EQ(link.getMasterVersion(answer), 0));
        ASSERT_GE(progress.count(), 2);
        EXPECT_EQ(progress.last().at(0).toInt(), 8);
        EXPECT_EQ(progress.last().at(1).toInt(), 8);
    });
}

TEST_F(LinkOverTcp, AnOperationStartedDuringAWaitIsRefused) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // The answer waits 100 ms, so a timer firing at 20 ms runs while the link is still
        // waiting.
        unit.setResponder([](const QByteArray &) -> QList<FakeAnswer> { return {{"02.20   ", 100}}; });
        int32_t inner = -1;
        // Seeded with text, so the refused call's clearing of its out-parameter is visible.
        QString innerAnswer = QStringLiteral("x");
        QTimer::singleShot(20, &link, [&] {
            EXPECT_TRUE(link.isBusy());
            inner = link.getMasterVersion(innerAnswer);
        });
        QString answer;
        const int32_t r = link.getMasterVersion(answer);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        // The nested call is refused with resultBusy and sends nothing: the unit records one
        // frame.
        EXPECT_EQ(inner, R::resultBusy);
        EXPECT_TRUE(innerAnswer.isEmpty());
        EXPECT_EQ(unit.frames().size(), 1);
        // The refused call leaves lastResult as the outer operation's result, and the busy state
        // ends with the outer operation.
        EXPECT_EQ(link.lastResult(), r);
        EXPECT_FALSE(link.isBusy());
    });
}

// ---------------------------------------------------------------------------
// Reading of the answers.

TEST(SerialPorts, NaturalOrder) {
    // Numeric suffixes compare as numbers, so ttyS2 comes before ttyS10, and the prefixes ACM, S
    // and USB keep alphabetical order.
    EXPECT_EQ(ClassCommunication::naturalOrder({"/dev/ttyS10", "/dev/ttyUSB1", "/dev/ttyS2", "/dev/ttyACM0",
                                                "/dev/ttyUSB0", "/dev/ttyS1"}),
              (QStringList{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0",
                           "/dev/ttyUSB1"}));
}

TEST(SerialPorts, AreListedOnlyToOpenThePortAndAtMostOnceASecond) {
    qunsetenv("ORVANO_SERIAL_PORTS");
    testsupport::AdvancingMonotonicClock clock;
    int master = -1, slave = -1;
    char name[256] = {};
    // A real pseudo-terminal the serial port can open; its other end is closed, so nothing on the
    // line ever answers.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    const QString device = QString::fromLocal8Bit(name);
    int listings = 0;
    // Counts listings and offers a path that cannot exist together with the pseudo-terminal, so
    // port 3 is out of range.
    ClassCommunication::setSerialPortLister([&] {
        ++listings;
        return QStringList{QStringLiteral("/dev/zz-orvano-no-such-port"), device};
    });
    {
        QSerialPort serial;
        ClassCommunication link;
        link.setControlForSerial(&serial);
        link.setCommunicationPortType(R::portSerial);
        link.setSerialPortNumber(1); // the pseudo-terminal comes first in natural order
        // Three requests 1.5 s apart on the monotonic clock, each timing out; the port opened by
        // the first is reused, so the list is read once.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(link.isEndedSampling(1), 5); // nobody answers
            clock.advance(1.5);
        }
        EXPECT_EQ(listings, 1); // the open port is used as it is
        EXPECT_TRUE(serial.isOpen());
        link.setSerialPortNumber(3);
        // A port number beyond the list gives 2 and lists again.
        EXPECT_EQ(link.isEndedSampling(1), 2); // no third port
        EXPECT_EQ(listings, 2);
        EXPECT_EQ(link.isEndedSampling(1), 2);
        EXPECT_EQ(listings, 2); // the list of a moment ago still holds
        clock.advance(1.5);
        EXPECT_EQ(link.isEndedSampling(1), 2);
        EXPECT_EQ(listings, 3);
    }
    // Restores the default lister, since the setting is static and would otherwise reach later
    // tests; the block above has already destroyed the link and port.
    ClassCommunication::setSerialPortLister({});
    ::close(master);
}

TEST_F(LinkOverTcp, VersionsKeepTheirFiveCharacters) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // Three extra characters follow the version; only its five characters are kept.
        unit.answerAlways("01.10xyz");
        QSignalSpy spy(&link, &ClassCommunication::boosterVersionChanged);
        QString answer;
        const int32_t r = link.getBoosterVersion(2, answer);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        const QString version = r == 0 ? QStringLiteral("01.10") : QString();
        EXPECT_EQ(answer, version);
        ASSERT_EQ(spy.count(), 1);
        // The event carries the booster number and the same five-character text.
        EXPECT_EQ(spy.at(0).at(1).toInt(), 2);
        EXPECT_EQ(spy.at(0).at(2).toString(), version);
    });
}

struct MasterHealthCase {
    int versionValue;
    const char *answerHex;
    const char *voltage;
    const char *temperature;
};

class MasterHealth : public LinkOverTcp, public ::testing::WithParamInterface<MasterHealthCase> {};

// The event's third and fourth arguments carry the voltage and temperature texts.
TEST_P(MasterHealth, TemperatureAndVoltageTexts) {
    const MasterHealthCase &c = GetParam();
    inPasses([&c](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(hex(c.answerHex));
        QString answer, voltage, temperature;
        QSignalSpy spy(&link, &ClassCommunication::masterHealthChanged);
        const int32_t r = link.getMasterHealth(c.versionValue, false, answer, voltage, temperature);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        if (r == 0) {
            EXPECT_EQ(voltage, QString::fromLatin1(c.voltage));
            EXPECT_EQ(temperature, QString::fromLatin1(c.temperature));
        }
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(2).toString(), voltage);
        EXPECT_EQ(spy.at(0).at(3).toString(), temperature);
    });
}

// The rows for 209 and 210 send the same bytes and differ only in temperature, so the version
// value chooses the temperature formula; 0 gives no temperature text at all.
INSTANTIATE_TEST_SUITE_P(Formulas, MasterHealth,
                         ::testing::Values(
                             // 451 * 5 / 1024 * 4.3 = 9.47: at least two integer digits.
                             MasterHealthCase{0, "FA 00 00 00 C3 01 00 00", "09.5", ""},
                             // 209: ((250 * 5 / 1024) - 0.464) / 0.00625 = 121.07
                             MasterHealthCase{209, "FA 00 00 00 C3 01 00 00", "09.5", "121.1"},
                             MasterHealthCase{210, "FA 00 00 00 C3 01 00 00", "09.5", "25.0"},
                             // 600 raw: 12.6 V
                             MasterHealthCase{220, "05 01 00 00 58 02 00 00", "12.6", "26.1"}));

TEST_F(LinkOverTcp, BoosterHealthWritesOneIntegerDigitAtLeast) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // The same bytes as the master's first row: the booster writes the voltage "9.5" without
        // the master's leading zero.
        unit.answerAlways(hex("FA 00 00 00 C3 01 00 00"));
        QString answer, temperature, voltage;
        const int32_t r = link.getBoosterHealth(1, answer, temperature, voltage);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        if (r == 0) {
            EXPECT_EQ(voltage, QStringLiteral("9.5"));
            EXPECT_EQ(temperature, QStringLiteral("25.0"));
        }
    });
}

TEST_F(LinkOverTcp, ChannelHealthVoltage) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(hex("96 00 00 00 00 00 00 00"));
        QString answer, voltage;
        bool series = false;
        QSignalSpy spy(&link, &ClassCommunication::channelHealthChanged);
        const int32_t r = link.getChannelHealth(4, answer, voltage, series);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        // The event's fourth argument carries the same voltage text, empty when the request
        // failed.
        const QString expected = r == 0 ? QStringLiteral("13.6") : QString();
        EXPECT_EQ(voltage, expected);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(3).toString(), expected);
    });
}

// No answer is configured on the unit, so the request times out with 5.
TEST_F(LinkOverTcp, FailedHealthLeavesTheTextsEmptyAndStillRaisesTheEvent) {
    QString answer, voltage, temperature;
    QSignalSpy spy(&link, &ClassCommunication::masterHealthChanged);
    EXPECT_EQ(link.getMasterHealth(220, true, answer, voltage, temperature), 5);
    EXPECT_TRUE(voltage.isEmpty());
    EXPECT_TRUE(temperature.isEmpty());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 5);
}

struct NoiseCase {
    int answerLen;
    const char *answerHex;
    int32_t result;
    int32_t level;
};

class NoiseLevel : public LinkOverTcp, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(NoiseLevel, Decoding) {
    const NoiseCase &c = GetParam();
    inPasses([&c](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(hex(c.answerHex));
        // Seeded with 77, so every row shows that the level was overwritten, even the refused ones
        // that leave 0.
        int32_t level = 77;
        QSignalSpy spy(&link, &ClassCommunication::channelNoiseLevelChanged);
        const int32_t r = link.getNoiseLevel(3, c.answerLen, level);
        TIMING_CHECK(EXPECT_EQ(r, c.result));
        if (r == c.result)
            EXPECT_EQ(level, c.level);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), r);
        EXPECT_EQ(spy.at(0).at(1).toInt(), 3);
        // The event carries the result, the module number 3 and the final level.
        EXPECT_EQ(spy.at(0).at(2).toInt(), level);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NoiseLevel,
    ::testing::Values(NoiseCase{4, "82 7F 7F 03", 0, -1}, NoiseCase{4, "82 00 00 02", 0, -32768},
                      NoiseCase{4, "82 10 01 00", 0, 272}, NoiseCase{4, "81 7F 7F 03", 13, 0},
                      NoiseCase{5, "82 01 02 03 07", 0, 0x838281},
                      NoiseCase{5, "82 7F 7F 7F 00", 0, 0x7F7F7F}, NoiseCase{6, "82 01 02 03 04 05", 6, 0}));

struct ShotCase {
    const char *answerHex;
    int32_t result;
};

class ShotAnswer : public LinkOverTcp, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotAnswer, Result) {
    const ShotCase &c = GetParam();
    inPasses([&c](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(hex(c.answerHex));
        QSignalSpy spy(&link, &ClassCommunication::doShot);
        const int32_t r = link.doesShot();
        TIMING_CHECK(EXPECT_EQ(r, c.result));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), r);
    });
}

INSTANTIATE_TEST_SUITE_P(Bytes, ShotAnswer,
                         ::testing::Values(ShotCase{"06", 14}, ShotCase{"00", 0}, ShotCase{"15", 11}));

TEST_F(LinkOverTcp, ShotPollTimeOutCarriesAnEmptyAnswer) {
    // Nothing answers, so the poll times out; the event's second argument, its answer text, is
    // empty.
    QSignalSpy spy(&link, &ClassCommunication::doShot);
    EXPECT_EQ(link.doesShot(), 5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(1).toString().isEmpty());
}

struct AckCase {
    const char *name;
    std::function<int32_t(ClassCommunication &)> run;
    int32_t notAcknowledged;
};

class Acknowledgements : public LinkOverTcp, public ::testing::WithParamInterface<AckCase> {};

TEST_P(Acknowledgements, AnythingButAckIsRefused) {
    const AckCase &c = GetParam();
    inPasses([&c](FakeHeadUnit &unit, ClassCommunication &link) {
        // The same operation runs twice on one connection: 0x15 must be refused with the row's
        // code, then 0x06 accepted with 0.
        unit.answerAlways(hex("15"));
        TIMING_CHECK(EXPECT_EQ(c.run(link), c.notAcknowledged) << c.name);
        unit.answerAlways(hex("06"));
        TIMING_CHECK(EXPECT_EQ(c.run(link), 0) << c.name);
    });
}

// ID and MD share the code 16; each other acknowledged command has a code of its own.
INSTANTIATE_TEST_SUITE_P(Commands, Acknowledgements,
                         ::testing::Values(AckCase{"ON", [](R &l) { return l.poweronMaster(250); }, 7},
                                           AckCase{"BI", [](R &l) { return l.poweronBooster(1); }, 8},
                                           AckCase{"GA",
                                                   [](R &l) {
                                                       bool s = false;
                                                       return l.setChannelGain(1, 2, 3, s);
                                                   },
                                                   10},
                                           AckCase{"BD",
                                                   [](R &l) {
                                                       QString a;
                                                       return l.setBoosterId(2, a);
                                                   },
                                                   15},
                                           AckCase{"ID",
                                                   [](R &l) {
                                                       QString a;
                                                       return l.setChannelId(2, a);
                                                   },
                                                   16},
                                           AckCase{"MD",
                                                   [](R &l) {
                                                       QString a;
                                                       return l.changeChannelId(2, 3, a);
                                                   },
                                                   16},
                                           AckCase{"BR", [](R &l) { return l.setBaudrate(); }, 17},
                                           // The power-offs wait for their byte but do not judge it.
                                           AckCase{"BO", [](R &l) { return l.poweroffBoosters(); }, 0}));

TEST_F(LinkOverTcp, GainWithoutAckStillRaisesItsEvent) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // 0x00 is no acknowledgement, so the result is 10, yet channelGainSet is still raised with
        // that result and module 9.
        unit.answerAlways(hex("00"));
        QSignalSpy spy(&link, &ClassCommunication::channelGainSet);
        bool series = false;
        const int32_t r = link.setChannelGain(9, 1, 1, series);
        EXPECT_NE(r, 0);
        TIMING_CHECK(EXPECT_EQ(r, 10));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), r);
        EXPECT_EQ(spy.at(0).at(1).toInt(), 9);
    });
}

TEST_F(LinkOverTcp, BaudRateSwitchChoosesTheFastRate) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(hex("06"));
        // The rate index starts at 0 and becomes 1 only when the switch is acknowledged.
        EXPECT_EQ(link.serialBaudrate(), 0);
        const int32_t r = link.setBaudrate();
        TIMING_CHECK(EXPECT_EQ(r, 0));
        EXPECT_EQ(link.serialBaudrate(), r == 0 ? 1 : 0);
    });
}

TEST_F(LinkOverTcp, SeriesFlagRaisesBeginNewSeriesOnce) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.setResponder([](const QByteArray &frame) -> QList<FakeAnswer> {
            return {{QByteArray("VE") + frame.at(3) + "0310\r", 0}};
        });
        QSignalSpy spy(&link, &ClassCommunication::beginNewSeries);
        // Starts set: the first request raises beginNewSeries and clears the flag, so the two
        // after it raise nothing.
        bool series = true;
        QString answer;
        for (int id = 1; id <= 3; ++id)
            TIMING_CHECK(EXPECT_EQ(link.getChannelVersion(id, answer, series), 0));
        EXPECT_FALSE(series);
        EXPECT_EQ(spy.count(), 1);
    });
}

TEST_F(LinkOverTcp, IsEndedSamplingTimesOutWhileTheModuleIsSilent) {
    QSignalSpy spy(&link, &ClassCommunication::sendCommand);
    EXPECT_EQ(link.isEndedSampling(5), 5);
    ASSERT_EQ(spy.count(), 1);
    // Announced with code 18 and id 0, even though module 5 was asked.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 18);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 0);
}

TEST_F(LinkOverTcp, OldHeadUnitsAreNotPoweredOn) {
    unit.answerAlways(hex("06"));
    QSignalSpy spy(&link, &ClassCommunication::sendCommand);
    // 199 is below the version that is powered on, while 200 in the table sends its frame: the
    // call returns 0 with no announcement and no frame.
    EXPECT_EQ(link.poweronMaster(199), 0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(unit.frames().isEmpty());
}

// Announced once the exchange has ended: the head unit had read the frame
// unless the link gave up on its answer first (this process held up).
TEST_F(LinkOverTcp, BoosterPowerOnIsAnnouncedAfterItsAnswer) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(hex("06"));
        // Stays -1 unless sendCommand is raised; otherwise it records how many frames the unit had
        // at that moment.
        int framesWhenAnnounced = -1;
        QObject::connect(&link, &ClassCommunication::sendCommand, &link,
                         [&](int, int) { framesWhenAnnounced = static_cast<int>(unit.frames().size()); });
        const int32_t r = link.poweronBooster(2);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        if (r == 0)
            EXPECT_EQ(framesWhenAnnounced, 1);
        EXPECT_GE(framesWhenAnnounced, 0) << "not announced";
    });
}

// How soon the power-on goes out after the pause depends on this process
// keeping its time: the upper bounds are timing checks.
TEST_F(LinkOverTcp, PowerOnWaitsFiveSecondsAfterAPowerOff) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // The monotonic clock only moves when advanced; the wall clock is set separately so it can
        // be jumped back.
        testsupport::AdvancingMonotonicClock clock;
        testsupport::RunningClock wall(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58)));
        unit.answerAlways(hex("06"));
        // Timed from before the power-off: the 2 s left of the five can only be longer from here.
        QElapsedTimer t;
        t.start();
        TIMING_CHECK(ASSERT_EQ(link.poweroffMaster(), 0));
        clock.advance(3.0); // 3 s later; the wall clock steps back an hour meanwhile
        wall.jump(-3600.0);
        TIMING_CHECK(EXPECT_EQ(link.poweronMaster(220), 0));
        EXPECT_GE(t.elapsed(), 2000);
        // 3 s of the five have passed when the power-on starts, so about 2 s remain; the backward
        // jump of the wall clock must not lengthen the pause.
        TIMING_CHECK(EXPECT_LT(t.elapsed(), 4500));
        clock.advance(10.0);
        TIMING_CHECK(ASSERT_EQ(link.poweroffMaster(), 0));
        clock.advance(10.0);
        t.restart();
        // 10 s have passed since the second power-off, more than the five, so the power-on goes
        // out at once.
        TIMING_CHECK(EXPECT_EQ(link.poweronMaster(220), 0));
        TIMING_CHECK(EXPECT_LT(t.elapsed(), 1500));
    });
}

// The pause sits between the shots of a series: the program's windows keep
// being painted meanwhile (their updates are posted events, dispatched with
// the timers), and the power-on still goes out only once the pause is over.
TEST_F(LinkOverTcp, ThePauseBeforeAPowerOnKeepsDispatchingEvents) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        testsupport::AdvancingMonotonicClock clock;
        unit.answerAlways(hex("06"));
        TIMING_CHECK(ASSERT_EQ(link.poweroffMaster(), 0));
        // 4 s of the five have passed, so about 1 s remains.
        clock.advance(4.0); // a second of the pause is left
        double dispatchedAt = -1, sentAt = -1;
        // Posted before the power-on starts; it must run during the pause, before the frame is
        // sent.
        QTimer::singleShot(0, &link, [&] { dispatchedAt = Clock::monotonic(); });
        QObject::connect(&link, &ClassCommunication::sendCommand, &link, [&](int command, int) {
            if (command == CommandFrames::opPoweronMaster)
                sentAt = Clock::monotonic();
        });
        const double start = Clock::monotonic();
        TIMING_CHECK(EXPECT_EQ(link.poweronMaster(220), 0));
        ASSERT_GE(dispatchedAt, 0);
        EXPECT_LT(dispatchedAt, sentAt);
        // Clock::monotonic is in seconds here: 0.9 allows a little slack on the second left.
        EXPECT_GE(sentAt - start, 0.9); // the rest of the pause
    });
}

// ---------------------------------------------------------------------------
// Downloads over TCP/IP.

QByteArray twoByteBlock(int rate, int n, int shortBy = 0) {
    // Same layout as the trickled block, two bytes per sample; twoByteBlock(1000, 1000) is 2004
    // bytes and shortBy 1 makes it 2003.
    QByteArray b;
    b.append(char(rate & 0xFF)).append(char(rate >> 8)).append(char(n & 0xFF)).append(char(n >> 8));
    for (int k = 1; k <= n; ++k) {
        const int v = (k * 37) % 65536 - 32768;
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    b.chop(shortBy);
    return b;
}

// Held up past the download's time-out, the link gives up on a block that was
// on its way: the results, and the samples only a whole block brings, are
// timing checks.
TEST_F(LinkOverTcp, CompleteTwoByteBlock) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(twoByteBlock(1000, 1000));
        std::vector<int32_t> samples;
        bool series = true;
        // series starts set, so one beginNewSeries is expected and the flag is cleared.
        QSignalSpy begin(&link, &ClassCommunication::beginNewSeries);
        QSignalSpy done(&link, &ClassCommunication::channelSamplesReceived);
        const int32_t r = link.getChannelSamples(2, 5, 12, 2, false, 1000, 0, samples, 1000, series);
        TIMING_CHECK(EXPECT_EQ(r, 0));
        ASSERT_EQ(samples.size(), 1001u);
        EXPECT_EQ(samples[0], 0);
        EXPECT_EQ(begin.count(), 1);
        EXPECT_FALSE(series);
        ASSERT_EQ(done.count(), 1);
        // The result is followed by the request's third, fourth and second arguments: 12, 2 and 5.
        EXPECT_EQ(done.at(0), (QList<QVariant>{r, 12, 2, 5}));
        if (r == 0) {
            EXPECT_EQ(samples[1], 37 - 32768);
            EXPECT_EQ(samples[1000], (1000 * 37) % 65536 - 32768);
            EXPECT_EQ(link.downloadSps(), 1000);
            EXPECT_EQ(link.downloadLen(), 1000);
            // No samples are counted as outstanding after a complete block.
            EXPECT_EQ(link.downloadNumberOfSamples(), 0);
        }
    });
}

TEST_F(LinkOverTcp, HeaderThatDiffersFromTheRequestGivesEighteen) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        // Only the header's rate, 2000, differs from the other tests' blocks.
        unit.answerAlways(twoByteBlock(2000, 1000));
        std::vector<int32_t> samples;
        bool series = false;
        const int32_t r = link.getChannelSamples(1, 1, 1, 2, false, 1000, 0, samples, 1000, series);
        EXPECT_NE(r, 0);
        TIMING_CHECK(EXPECT_EQ(r, 18));
        if (r == 18) {
            // The samples are decoded and downloadSps reports the header's 2000, even though the
            // result is 18.
            EXPECT_EQ(samples[1], 37 - 32768); // decoded all the same
            EXPECT_EQ(link.downloadSps(), 2000);
        }
    });
}

TEST_F(LinkOverTcp, OneByteShortIsPartialAndTwoAreATimeOut) {
    inPasses([](FakeHeadUnit &unit, ClassCommunication &link) {
        unit.answerAlways(twoByteBlock(1000, 1000, 1));
        std::vector<int32_t> samples;
        bool series = false;
        const int32_t partial = link.getChannelSamples(1, 1, 1, 2, false, 1000, 0, samples, 1000, series);
        TIMING_CHECK(EXPECT_EQ(partial, 9));
        if (partial == 9)
            EXPECT_EQ(samples[1000], ((1000 * 37) % 65536 - 32768) & 0xFF);
        unit.answerAlways(twoByteBlock(1000, 1000, 2));
        // Two bytes short gives 5 in every pass: a hold-up cannot make the missing bytes arrive.
        EXPECT_EQ(link.getChannelSamples(1, 1, 1, 2, false, 1000, 0, samples, 1000, series), 5);
        EXPECT_EQ(samples[1000], 0);
        EXPECT_EQ(link.lastResult(), 5);
        // The vector keeps the previous call's values up to 999, and this call's block decodes
        // them again; 1000 is cleared to 0.
        TIMING_CHECK(EXPECT_EQ(samples[999], (999 * 37) % 65536 - 32768));
    });
}

TEST_F(LinkOverTcp, CompressedDownloadOverTcpIsRefusedWithoutSending) {
    std::vector<int32_t> samples;
    bool series = false;
    QSignalSpy progress(&link, &ClassCommunication::progressOfReception);
    QSignalSpy done(&link, &ClassCommunication::channelSamplesReceived);
    // A compressed download asked over TCP/IP is refused with 5 before any progress is reported.
    EXPECT_EQ(link.getChannelSamples(1, 1, 3, 1, true, 100, 1, samples, 1000, series), 5);
    EXPECT_EQ(progress.count(), 0);
    EXPECT_EQ(samples, std::vector<int32_t>(101, 0));
    // Both fields read 32896 after this refused call.
    EXPECT_EQ(link.downloadSps(), 32896);
    EXPECT_EQ(link.downloadLen(), 32896);
    EXPECT_EQ(done.count(), 1);
    // Gives any frame that was written time to reach the unit before checking that no DL request
    // arrived.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(unit.letters().contains(QStringLiteral("DL")));
}

} // namespace
