/*
 * Provides fakes for the recording run of the H/V measurement. configurationWith builds a
 * ClassConfiguration with a given rate, length and set of enabled channels. FakeRunPort implements
 * HvRunPort: it counts recognitions, answers memory checks with a word count, and for each
 * recordOne logs the request, works out the series file name, and writes and saves a repeatable
 * noise recording. FakeWindowHost counts window closes and keeps each window handed over, together
 * with its rate. Tests set the public fields before a run and read them afterwards.
 */
#pragma once
// A stand-in for the instrument and viewer side of the H/V measurement: each
// acquisition writes a three-component noise recording under the series name
// the acquisition sequence gives, and every call is recorded.

#include "../files/RecordingFixture.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "HvAcquisitionRun.h"

#include <QDir>
#include <QFileInfo>
#include <random>

namespace hvtest {

inline std::unique_ptr<ClassConfiguration> configurationWith(int channels, int sps, double minutes) {
    auto c = std::make_unique<ClassConfiguration>();
    c->setSps(sps);
    c->setTotalRecordingTime(minutes);
    // Channel ids count up from 1, and every channel is enabled.
    for (int i = 1; i <= channels; ++i) {
        auto channel = std::make_shared<classChannelOrvano>();
        channel->setId(static_cast<int16_t>(i));
        channel->setEnabling(true);
        c->addChannel(channel);
    }
    return c;
}

class FakeRunPort : public HvRunPort {
public:
    bool recognizes = true;
    int bytesPerSample = 3;
    int failAt = 0; // the index whose acquisition fails (0: none)
    int32_t failCode = 6;
    int channels = 3;

    int recognitions = 0;
    std::vector<HvRecordingRequest> requests;         // the configuration pointer lives only during the run
    std::vector<std::pair<int32_t, double>> recorded; // the rate and length each acquisition saw
    QStringList shown;
    QStringList exported;

    bool recognizeSystem(ClassConfiguration &, int) override {
        ++recognitions;
        return recognizes;
    }
    int32_t enoughMemory(int32_t sps, double length) override {
        // Words are samples times bytes per sample over two. For example, 500 sps × 40 s × 3 / 2 =
        // 30000 still fits, while 60 s gives 45000 and returns -1.
        const double words = std::nearbyint(sps * length * bytesPerSample / 2.0);
        return words > 30000 ? -1 : static_cast<int32_t>(words);
    }
    int32_t recordOne(const HvRecordingRequest &request,
                      std::unique_ptr<ClassFileOrvano> &recording) override {
        requests.push_back(request);
        recorded.emplace_back(request.configuration->sps(), request.configuration->samplingLen());
        // A failing index returns its code before any file is written, so recording is left
        // untouched.
        if (request.index == failAt)
            return failCode;
        // The sequence's names: an automatic name, then for a series "_", index and count.
        QString name =
            request.previousFileName.isEmpty()
                ? QDir(request.workFolder).filePath(QStringLiteral("2024-03-15_10-00-00_HVTEST.orv"))
                : request.previousFileName;
        if (request.count > 1) {
            // The ".orv" extension is cut off. From the second index on, the previous file name
            // already ends in the previous suffix, so that suffix is cut off too before the
            // current one and the extension are appended.
            name.chop(4);
            if (request.index > 1)
                name.chop(HvAcquisitionRun::seriesSuffix(request.index - 1, request.count).size());
            name += HvAcquisitionRun::seriesSuffix(request.index, request.count) + QStringLiteral(".orv");
        }
        const int sps = request.configuration->sps();
        const int samples = static_cast<int>(std::lround(sps * request.configuration->samplingLen()));
        // Seeding with the index makes each acquisition's samples repeatable from run to run but
        // different from one acquisition to the next.
        std::mt19937 generator(static_cast<unsigned>(request.index));
        std::normal_distribution<double> normal(0, 3000);
        recording = filestest::makeRecording(
            channels, samples, sps,
            [&](int c, int j) {
                // Channel c is offset by c × 100000 so the components differ, and the first sample
                // also carries the acquisition index.
                return static_cast<int32_t>(std::lround(normal(generator))) + c * 100000 +
                       (j == 0 ? request.index : 0);
            },
            QStringLiteral("15/03/2024"));
        // Success returns 0, and a failed save returns 5.
        return filestest::saveRecording(*recording, name) ? 0 : 5;
    }
    void showJoined(const QString &path, const QString &, int) override { shown.append(path); }
    void exportJoined(const QString &path, int language) override {
        exported.append(path);
        // The path is logged, and then the base HvRunPort export still runs.
        HvRunPort::exportJoined(path, language);
    }
};

class FakeWindowHost : public HvWindowHost {
public:
    int closes = 0;
    std::vector<SignalWindow> windows;
    std::vector<int32_t> rates;
    void closeHvWindows() override { ++closes; }
    // Rates and windows are pushed together, so matching positions belong to the same hand-over.
    void handOver(const QString &, int32_t sps, SignalWindow window) override {
        rates.push_back(sps);
        windows.push_back(std::move(window));
    }
};

} // namespace hvtest
