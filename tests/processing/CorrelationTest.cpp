/*
 * Checks cross-correlation, one-sided autocorrelation and the spectrum charts against direct sums.
 * directCorrelation sums every product for each lag and places lag 0 at index m = max(la, lb) - 1.
 * The library results must match it within 1e-9, both in full and trimmed to la + lb - 1 values.
 */
#include "Correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ModuleElaborazioniFormeDOnda;

namespace {

// u(k) = sum a(j + k - m) b(j), m = max(la, lb) - 1, k = 0 .. 2m.
std::vector<double> directCorrelation(const std::vector<double> &a, const std::vector<double> &b) {
    const long la = long(a.size()), lb = long(b.size()), m = std::max(la, lb) - 1;
    // There are 2m + 1 lags: for la = 3 and lb = 5, m = 4, giving nine values.
    std::vector<double> u(2 * m + 1, 0.0);
    for (long k = 0; k <= 2 * m; ++k)
        for (long j = 0; j < lb; ++j) {
            // i leaves the range of a at lags where the traces no longer overlap, and those terms
            // are skipped.
            const long i = j + k - m;
            if (i >= 0 && i < la)
                u[k] += a[i] * b[j];
        }
    return u;
}

void expectNear(const std::vector<double> &got, const std::vector<double> &want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

} // namespace

TEST(CrossCorrelation, LengthsAndLags) {
    expectNear(CrossCorrelation(std::vector<double>{3}, std::vector<double>{-2}, false), {-6});

    const std::vector<double> a{1, 2, 3}, b{4, -1, 0.5, 2, 7};
    const auto full = CrossCorrelation(a, b, false);
    ASSERT_EQ(full.size(), 9u);
    expectNear(full, directCorrelation(a, b));
    // Index 4 is lag 0 here, since m = 4.
    EXPECT_NEAR(full[4], 1 * 4 + 2 * -1 + 3 * 0.5, 1e-12); // lag 0
    // Trim: 7 values, lags -4 .. +2, from index 0.
    const auto trimmed = CrossCorrelation(a, b, true);
    expectNear(trimmed, std::vector<double>(full.begin(), full.begin() + 7));

    // la = 5, lb = 3, trim: 7 values, lags -2 .. +4, from index 2.
    const auto full2 = CrossCorrelation(b, a, false);
    expectNear(full2, directCorrelation(b, a));
    const auto trimmed2 = CrossCorrelation(b, a, true);
    expectNear(trimmed2, std::vector<double>(full2.begin() + 2, full2.end()));
}

TEST(CrossCorrelation, AutoCorrelationKeepsTheNonNegativeLags) {
    // For 1, 2, 3: lag 0 is 1 + 4 + 9 = 14, lag 1 is 2 + 6 = 8, lag 2 is 3.
    expectNear(oneSidedAutoCorrelation(std::vector<double>{1, 2, 3}), {14, 8, 3});
    std::vector<double> x(257);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(i * 0.3) * 1000 + double(i % 7);
    const auto r = oneSidedAutoCorrelation(x);
    const auto full = directCorrelation(x, x);
    ASSERT_EQ(r.size(), x.size());
    for (size_t k = 0; k < r.size(); ++k)
        EXPECT_NEAR(r[k], full[k + x.size() - 1], 1e-6 * full[x.size() - 1]);
}

TEST(ChannelSpectrum, PointsFrequenciesAndRanges) {
    std::vector<double> x(100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 1000 * std::sin(2 * M_PI * 50.0 * i / 1000.0);
    auto c100 = channelSpectrum(x, 1000);
    // 100 samples give 64 points, half of 128. y holds log10 of the frequency, bin 1 being 1000 /
    // 128 Hz and bin 0 set to 0.
    EXPECT_EQ(c100.x.size(), 64u);
    EXPECT_EQ(c100.y[0], 0.0); // 0 Hz
    EXPECT_NEAR(c100.y[1], std::log10(1000.0 / 128), 1e-12);
    for (double a : c100.x)
        EXPECT_GE(a, 0.0);

    std::vector<double> x1000(1000, 1.0);
    auto c1000 = channelSpectrum(x1000, 2000);
    // 1000 samples at rate 2000 give 512 points, half of 1024.
    EXPECT_EQ(c1000.x.size(), 512u);

    std::vector<SpectrumChart> charts{c100, c1000};
    setSpectrumRanges(charts);
    for (const auto &c : charts) {
        EXPECT_EQ(c.x1, 0.0);
        EXPECT_EQ(c.x2, *std::max_element(c.x.begin(), c.x.end()));
        EXPECT_EQ(c.y1, 0.0); // bin 0 present: lowest frequency shown is 1 Hz
        // Both charts end at the same y value, whatever their rates.
        EXPECT_DOUBLE_EQ(c.y2, std::log10(400.0));
    }
}
