// The start and end hooks that every acquisition runs around its steps.
#include "AcquisitionSettings.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "ModuleAcquisition.h"
#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Binds start and end hooks that append to calls. TearDown binds an empty set again, so the
// bindings do not reach into other tests.
class AcquisitionHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        AcquisitionSettings::Bindings b;
        b.onAcquisitionStart = [this] { calls << QStringLiteral("start"); };
        b.onAcquisitionEnd = [this] { calls << QStringLiteral("end"); };
        AcquisitionSettings::bind(b);
    }
    void TearDown() override { AcquisitionSettings::bind({}); }

    // Runs one acquisition with the fixture's link and temporary program folder. Any recording it
    // creates is dropped with the local pointer.
    int32_t acquire(ClassSystem &system, ClassConfiguration &configuration) {
        std::unique_ptr<ClassFileOrvano> recording;
        return ModuleAcquisition::callAcquisition(system, configuration, link, home.path(), 0, false, -1, -1,
                                                  false, false, QString(), recording, false, nullptr, true);
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    ClassCommunication link;
    QStringList calls;
};

} // namespace

TEST_F(AcquisitionHooksTest, AnAcquisitionFailingAtItsFirstCheckStillRunsBothHooksOnce) {
    struct Case {
        const char *what;
        bool connected;
        int32_t expected;
    };
    const Case cases[] = {
        {"instrument not connected", false, ModuleAcquisition::resultNotConnected},
        {"every channel disabled", true, ModuleAcquisition::resultAllChannelsDisabled},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        calls.clear();
        ClassSystem system;
        // A master version makes the system count as connected, so the acquisition passes the
        // connection check and stops at the channel check instead.
        if (k.connected)
            system.setMasterVersion(QStringLiteral("02.20"));
        ClassConfiguration configuration;
        auto ch = std::make_shared<classChannelOrvano>();
        // The second argument false makes the only channel disabled, which gives the
        // all-channels-disabled result once the system is connected.
        ch->init(1, false, 0, QString(), QString(), QString(), QString(), 0, QString());
        configuration.addChannel(ch);
        EXPECT_EQ(acquire(system, configuration), k.expected);
        // Both hooks run exactly once, start before end, even though the acquisition stops at its
        // first check.
        EXPECT_EQ(calls, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
    }
}

TEST_F(AcquisitionHooksTest, UnsetHooksAreSkipped) {
    // Unbinding the hooks that SetUp bound: the acquisition must still return its result without
    // calling any hook.
    AcquisitionSettings::bind({});
    ClassSystem system;
    ClassConfiguration configuration;
    EXPECT_EQ(acquire(system, configuration), ModuleAcquisition::resultNotConnected);
    EXPECT_TRUE(calls.isEmpty());
}
