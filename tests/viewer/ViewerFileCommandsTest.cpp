#include "ViewerFileCommands.h"

#include "ViewerToolsFixture.h"

#include <QFile>

namespace {

using namespace ViewerFileCommands;

class ViewerFileCommandsTest : public ViewerToolsFixture {
protected:
    void TearDown() override {
        services() = Services{};
        ViewerToolsFixture::TearDown();
    }
    // Windows listed in order; closing one takes it off the list when allowed.
    struct Fake {
        QString file;
        bool child = true;
        int refusals = 0; // closings refused before one goes through
        int asked = 0;
        bool open = true;
    };
    std::vector<SweptWindow> list(std::vector<Fake> &fakes) {
        std::vector<SweptWindow> out;
        for (Fake &f : fakes)
            if (f.open)
                out.push_back({&f, f.file, f.child, [&f] {
                                   ++f.asked;
                                   if (f.asked <= f.refusals)
                                       return false;
                                   f.open = false;
                                   return true;
                               }});
        return out;
    }
    QString existing(const QString &name) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path(name);
    }
};

TEST_F(ViewerFileCommandsTest, SweepClosesEveryWorkspaceWindowOfAVanishedFile) {
    std::vector<Fake> fakes{{existing("a.orv")},
                            {path("gone1.orv")},
                            {path("gone2.orv"), false},
                            {path("gone3.orv")},
                            {existing("b.orv")}};
    EXPECT_EQ(closeWindowsOfVanishedFiles([&] { return list(fakes); }), 2);
    EXPECT_TRUE(fakes[0].open);
    EXPECT_FALSE(fakes[1].open);
    EXPECT_TRUE(fakes[2].open); // stand-alone windows are not swept
    EXPECT_FALSE(fakes[3].open);
    EXPECT_EQ(fakes[1].asked + fakes[3].asked, 2);
}

TEST_F(ViewerFileCommandsTest, RefusedClosingIsAskedOncePerSweep) {
    std::vector<Fake> fakes{{path("gone1.orv"), true, 100}, {path("gone2.orv")}};
    EXPECT_EQ(closeWindowsOfVanishedFiles([&] { return list(fakes); }), 1);
    EXPECT_EQ(fakes[0].asked, 1);
    EXPECT_TRUE(fakes[0].open);
    EXPECT_FALSE(fakes[1].open);
    // The next Open asks again.
    EXPECT_EQ(closeWindowsOfVanishedFiles([&] { return list(fakes); }), 0);
    EXPECT_EQ(fakes[0].asked, 2);
}

TEST_F(ViewerFileCommandsTest, ExportAsksToSaveFirstAndTurnsTheWorkspaceFlag) {
    QStringList calls;
    services().exportRecording = [&](ExportFormat f, const QString &p, int16_t language) {
        calls << QStringLiteral("export %1 %2 %3").arg(static_cast<int>(f)).arg(p).arg(language);
        return int16_t{2};
    };
    const auto modale = [&](bool on) {
        calls << (on ? QStringLiteral("modale on") : QStringLiteral("modale off"));
    };
    EXPECT_EQ(exportRecording(
                  ExportFormat::Seg2, QStringLiteral("x.orv"), 1, [] { return 1; }, modale),
              -1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(exportRecording(
                  ExportFormat::Seg2, QStringLiteral("x.orv"), 1, [] { return 0; }, modale),
              2);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("modale off"), QStringLiteral("export 2 x.orv 1"),
                                  QStringLiteral("modale on")}));
}

} // namespace
