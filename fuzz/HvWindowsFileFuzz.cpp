// A windows file (".hvw") loaded into the H/V window, empty or holding a
// window (the question about differing parameters is answered Yes), and what
// the window does next: the averages and the plot, f0 checked, and every
// window recomputed as after a change of a processing parameter. A refused
// file changes nothing; the windows of a file taken fit the axis in force, and
// the windows file the window then saves, just after the load and after the
// recomputation, reads back with the same windows.

#include "FuzzHarness.h"
#include "HvFiles.h"
#include "HvWindowSteps.h"

#include <algorithm>
#include <cstring>

namespace {

bool fits(const SignalWindow &w, size_t points) {
    const auto holdsSamples = [&](const std::vector<double> &c) {
        return c.size() == static_cast<size_t>(w.SamplesCount);
    };
    return w.SamplesCount >= 1 && w.Sps >= 1 && std::all_of(w.Signal.begin(), w.Signal.end(), holdsSamples) &&
           w.SpectrumH.size() == points && w.SpectrumH1.size() == points && w.SpectrumH2.size() == points &&
           w.SpectrumV.size() == points && w.HVRatio.size() == points;
}

// Bit for bit: a value read back must be the value written.
bool same(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool same(const SignalWindow &a, const SignalWindow &b) {
    return a.SamplesCount == b.SamplesCount && a.Sps == b.Sps && a.StartTime == b.StartTime &&
           a.Selected == b.Selected && same(a.Signal[0], b.Signal[0]) && same(a.Signal[1], b.Signal[1]) &&
           same(a.Signal[2], b.Signal[2]) && same(a.SpectrumH, b.SpectrumH) &&
           same(a.SpectrumH1, b.SpectrumH1) && same(a.SpectrumH2, b.SpectrumH2) &&
           same(a.SpectrumV, b.SpectrumV) && same(a.HVRatio, b.HVRatio);
}

// The windows file the window saves holds its selected windows and reads back whole.
void savedFileReadsBack(const HvAnalysis &a, const char *when) {
    std::vector<SignalWindow> selected;
    std::copy_if(a.Windows().begin(), a.Windows().end(), std::back_inserter(selected),
                 [](const SignalWindow &w) { return w.Selected; });
    if (selected.empty())
        return;
    HvFiles::WindowsFile file;
    const bool read = HvFiles::decodeWindowsFile(HvFiles::encodeWindowsFile(a), file);
    hvfuzz::require(read && file.windows.size() == selected.size() &&
                        std::equal(selected.begin(), selected.end(), file.windows.begin(),
                                   [](const SignalWindow &x, const SignalWindow &y) { return same(x, y); }),
                    when);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("windows.hvw"));
    // The window holds a window or none, by the parity of the file's length:
    // both ways for every input would halve the fuzzer's pace.
    HvAnalysis a = hvfuzz::opened(size % 2 == 1);
    const HVSettings settings = a.Settings();
    const int32_t rate = a.SamplingRate(), count = a.WindowsCount();
    const HvFiles::WindowsLoad load = HvFiles::ReadHVWindowsFile(a, path);
    if (!load.ok) {
        hvfuzz::require(a.Settings() == settings && a.SamplingRate() == rate && a.WindowsCount() == count,
                        "a refused windows file changed the window");
    } else {
        hvfuzz::require(load.firstAdded == (load.parametersChanged ? 0 : count) &&
                            a.WindowsCount() > load.firstAdded,
                        "a windows file taken added no window, or not after the others");
        const size_t points = static_cast<size_t>(a.Settings().Points);
        hvfuzz::require(std::all_of(a.Windows().begin(), a.Windows().end(),
                                    [&](const SignalWindow &w) { return fits(w, points); }),
                        "a window taken from a windows file does not fit the axis or its sample count");
        savedFileReadsBack(a, "the windows file saved after a load does not read back the same");
        fuzzsupport::observe("windows added", a.WindowsCount() - load.firstAdded);
        if (!a.Windows().empty() && !a.Windows().back().Signal[2].empty()) {
            const SignalWindow &last = a.Windows().back();
            fuzzsupport::observe("last window", QStringLiteral("%1 %2 %3")
                                                    .arg(last.StartTime)
                                                    .arg(last.SamplesCount)
                                                    .arg(last.Signal[2].back(), 0, 'g', 17));
        }
    }
    hvfuzz::redraw(a, false, false);
    if (load.ok) {
        a.RefreshWindows();
        savedFileReadsBack(a, "the windows file saved after a recomputation does not read back the same");
        hvfuzz::redraw(a, false, false);
    }
    return 0;
}
