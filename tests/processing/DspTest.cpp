/*
 * Checks the numeric helpers behind the spectra. The Fourier transform is checked against a direct
 * DFT in both directions and on the program's Complex type. Also checked are the Tukey taper and
 * its correction, frequency and modulus scaling, and element-wise operations with zero and
 * negative inputs. Konno-Ohmachi smoothing is compared with its defining weighted mean, and
 * KonnoOhmachiWeights must reproduce it at chosen centres for two spectra at once. The plotting
 * and length helpers come last.
 */
#include "Dsp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <span>
#include <vector>

using CD = Dsp::Complex;

namespace {

std::vector<CD> directDft(const std::vector<CD> &x, int sign) {
    const size_t n = x.size();
    std::vector<CD> out(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            out[k] += x[j] * std::polar(1.0, sign * 2.0 * std::numbers::pi * double(j * k % n) / double(n));
    return out;
}

std::vector<CD> randomComplex(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1000, 1000);
    std::vector<CD> x(n);
    for (auto &c : x)
        c = {d(gen), d(gen)};
    return x;
}

} // namespace

TEST(Dsp, FourierTransformMatchesTheDefinition) {
    // 7 and 100 are not powers of two, so the transform is checked on other lengths as well.
    for (size_t n : {1u, 2u, 7u, 64u, 100u, 128u}) {
        const auto x = randomComplex(n, unsigned(n));
        std::vector<CD> forward(n), inverse(n);
        Dsp::fourierTransform(forward, x, Dsp::Direction::Forward);
        const auto expected = directDft(x, -1);
        for (size_t k = 0; k < n; ++k)
            EXPECT_NEAR(std::abs(forward[k] - expected[k]), 0.0, 1e-8 * n) << n << " " << k;
        Dsp::fourierTransform(inverse, forward, Dsp::Direction::Inverse);
        const auto back = directDft(forward, +1);
        for (size_t k = 0; k < n; ++k) {
            // The inverse carries the 1 / n factor, so a forward pass followed by an inverse pass
            // returns x.
            EXPECT_NEAR(std::abs(inverse[k] - back[k] / double(n)), 0.0, 1e-9 * n);
            EXPECT_NEAR(std::abs(inverse[k] - x[k]), 0.0, 1e-9 * n);
        }
    }
}

TEST(Dsp, FourierTransformOnTheProgramsComplex) {
    std::vector<Complex> x{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    std::vector<Complex> out(4);
    Dsp::fourierTransform(out, x, Dsp::Direction::Forward);
    // The DFT of 1, 2, 3, 4: bin 0 is 10, bin 1 is -2 + 2i and bin 2 is -2.
    EXPECT_DOUBLE_EQ(out[0].realPart, 10);
    EXPECT_NEAR(out[1].realPart, -2, 1e-12);
    EXPECT_NEAR(out[1].imaginaryPart, 2, 1e-12);
    EXPECT_NEAR(out[2].realPart, -2, 1e-12);
    std::vector<Complex> p(4);
    Dsp::complexMultiply(p, x, out);
    // Element by element, 2 times (-2 + 2i) gives -4 + 4i.
    EXPECT_NEAR(p[1].realPart, -4, 1e-12);
    EXPECT_NEAR(p[1].imaginaryPart, 4, 1e-12);
}

TEST(Dsp, TukeyWindow) {
    std::vector<double> x(11, 1.0);
    EXPECT_DOUBLE_EQ(Dsp::tukeyWindow(x, 0.0), 1.0);
    for (double v : x)
        EXPECT_EQ(v, 1.0);
    // Fraction 1 is a Hann window: 0 at the ends, 1 in the middle.
    const double correction = Dsp::tukeyWindow(x, 1.0);
    EXPECT_NEAR(x[0], 0.0, 1e-15);
    EXPECT_NEAR(x[10], 0.0, 1e-15);
    EXPECT_NEAR(x[5], 1.0, 1e-15);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(x[i], 0.5 * (1 - std::cos(2 * std::numbers::pi * i / 10)), 1e-12);
    // The correction is the length over the window's sum: the 11 Hann values add up to 5, giving
    // 11 / 5.
    EXPECT_NEAR(correction, 11.0 / 5.0, 1e-12);
    // 0.2 of 101 samples: ten samples ramp at each end, the rest is untouched.
    std::vector<double> y(101, 2.0);
    Dsp::tukeyWindow(y, 0.2);
    EXPECT_EQ(y[0], 0.0);
    EXPECT_LT(y[9], 2.0);
    EXPECT_EQ(y[10], 2.0);
    EXPECT_EQ(y[90], 2.0);
    EXPECT_LT(y[91], 2.0);
}

TEST(Dsp, FrequenciesAndModulus) {
    Dsp::FftParameters p;
    p.length = 1024;
    p.samplingRate = 100;
    std::vector<double> f(512);
    Dsp::fftFrequencies(f, p);
    EXPECT_EQ(f[0], 0.0);
    // Frequency k is k times the rate over the length: 2 * 100 / 1024 = 0.1953125 and 511 * 100 /
    // 1024 = 49.90234375.
    EXPECT_DOUBLE_EQ(f[2], 0.1953125);
    EXPECT_DOUBLE_EQ(f[511], 49.90234375);

    // A cosine of amplitude 3 on bin 16 and an offset of 2 read back as themselves.
    std::vector<CD> x(1024);
    for (int i = 0; i < 1024; ++i)
        x[i] = 2.0 + 3.0 * std::cos(2 * std::numbers::pi * 16 * i / 1024);
    // Transformed in place, with the same vector as input and output.
    Dsp::fourierTransform(x, x, Dsp::Direction::Forward);
    std::vector<double> a(512);
    // Bin 0 reads as |X0| / N and other bins as 2 |Xk| / N: 2048 / 1024 gives the offset 2, and 2
    // * 1536 / 1024 gives the cosine's 3.
    Dsp::fftModulus(a, x, p);
    EXPECT_NEAR(a[0], 2.0, 1e-12);
    EXPECT_NEAR(a[16], 3.0, 1e-12);
    EXPECT_NEAR(a[17], 0.0, 1e-12);
    p.taperCorrection = 2.0;
    Dsp::fftModulus(a, x, p);
    // taperCorrection multiplies the modulus, so 3 becomes 6.
    EXPECT_NEAR(a[16], 6.0, 1e-12);
}

TEST(Dsp, ElementWiseOperations) {
    std::vector<double> a{1, 4, 9}, b{2, 2, 0}, out(3, -1);
    // A zero divisor makes divide return 1 and leaves out as it was. With none, it returns 0 and
    // fills every quotient.
    EXPECT_EQ(Dsp::divide(out, a, b), 1);
    EXPECT_EQ(out, (std::vector<double>{-1, -1, -1}));
    b[2] = 3;
    EXPECT_EQ(Dsp::divide(out, a, b), 0);
    EXPECT_EQ(out, (std::vector<double>{0.5, 2, 3}));

    std::vector<double> l{100, 0.001, 0, -5}, lo(4);
    Dsp::log10(lo, l);
    // Zero and negative inputs give 0.
    EXPECT_EQ(lo, (std::vector<double>{2, -3, 0, 0}));
    Dsp::linearToDb(l, l); // in place
    EXPECT_DOUBLE_EQ(l[0], 40);
    EXPECT_DOUBLE_EQ(l[1], -60);
    // dB is 20 log10: 100 gives 40 and 0.001 gives -60, while zero gives -400.
    EXPECT_EQ(l[2], -400);

    std::vector<double> h1{3, 0}, h2{4, 2}, q(2);
    Dsp::quadraticMean(q, h1, h2);
    // The root of the mean of squares: (9 + 16) / 2 = 12.5 and (0 + 4) / 2 = 2.
    EXPECT_DOUBLE_EQ(q[0], std::sqrt(12.5));
    EXPECT_DOUBLE_EQ(q[1], std::sqrt(2.0));
    Dsp::quadraticMean(q, h1, h1);
    EXPECT_EQ(q, h1);
}

TEST(Dsp, KonnoOhmachiMatchesItsDefinition) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> d(0.5, 2.0);
    std::vector<double> v(600);
    for (auto &x : v)
        x = d(gen);
    // Narrow bandwidths make the lobe reach beyond the whole spectrum.
    for (double b : {10.0, 40.0, 0.5, 0.1, 0.005}) {
        auto ours = v;
        // Bins outside first to last keep their values, and the sums run only over that range.
        const int first = 3, last = 550;
        Dsp::smoothKonnoOhmachi(ours, b, first, last);
        for (int c = 0; c < 600; ++c) {
            if (c < first || c > last) {
                EXPECT_EQ(ours[c], v[c]);
                continue;
            }
            double num = 0, den = 0;
            for (int k = first; k <= last; ++k) {
                // With x = b log10(k / c), the weights are (sin x / x)^4, 1 at the centre, and
                // nothing where |x| reaches pi.
                const double x = b * std::log10(double(k) / c);
                if (std::abs(x) >= std::numbers::pi)
                    continue;
                const double w = k == c ? 1.0 : std::pow(std::sin(x) / x, 4);
                num += w * v[k];
                den += w;
            }
            // The weights are divided by their sum, which is also why a constant spectrum stays
            // constant.
            ASSERT_NEAR(ours[c], num / den, 1e-12) << b << " " << c;
        }
    }
    // A constant spectrum stays constant.
    std::vector<double> flat(100, 7.0);
    Dsp::smoothKonnoOhmachi(flat, 40, 0, 99);
    for (double x : flat)
        EXPECT_NEAR(x, 7.0, 1e-12);
}

TEST(Dsp, KonnoOhmachiCutOffAndNarrowBandwidths) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> d(0.5, 2.0);
    std::vector<double> v(400);
    for (auto &x : v)
        x = d(gen);
    // A cut-off of 2.5 drops the tail of the main lobe.
    auto cut = v;
    // The fifth argument is the cut-off: here terms with |x| above 2.5 are dropped instead of
    // those at pi or beyond.
    Dsp::smoothKonnoOhmachi(cut, 40, 1, 399, 2.5);
    for (int c : {5, 100, 399}) {
        double num = 0, den = 0;
        for (int k = 1; k <= 399; ++k) {
            const double x = 40 * std::log10(double(k) / c);
            if (std::abs(x) > 2.5)
                continue;
            const double w = k == c ? 1.0 : std::pow(std::sin(x) / x, 4);
            num += w * v[k];
            den += w;
        }
        EXPECT_NEAR(cut[c], num / den, 1e-12) << c;
    }
    // A window wider than the spectrum stays finite.
    for (double b : {0.1, 0.5, 1.0}) {
        auto wide = v;
        // For b of 1 or less, |x| stays below log10 399, about 2.6, so every bin weighs in at
        // every centre.
        Dsp::smoothKonnoOhmachi(wide, b, 1, 399);
        for (double x : wide)
            ASSERT_TRUE(std::isfinite(x)) << b;
    }
}

TEST(Dsp, KonnoOhmachiWeightsAtChosenCentresGiveTheWholeSmoothing) {
    std::mt19937 gen(6);
    std::uniform_real_distribution<double> d(0.5, 2.0);
    std::vector<double> a(2500), b(2500);
    for (auto &x : a)
        x = d(gen);
    for (auto &x : b)
        x = d(gen);
    // 40 over a few centres: the weights are kept. 1 over every bin: far too many
    // to keep, so they are worked out for each spectrum.
    const struct {
        double bandwidth;
        std::vector<int32_t> centres;
        bool kept;
    } cases[] = {{40.0, {0, 1, 2, 17, 500, 1999, 2000, 2400, 2450}, true}, {1.0, {}, false}};
    for (auto c : cases) {
        // The empty list is filled with every bin, 0 to 2499.
        if (c.centres.empty())
            for (int32_t k = 0; k < 2500; ++k)
                c.centres.push_back(k);
        const int32_t first = 2, last = 2400;
        auto wholeA = a, wholeB = b;
        Dsp::smoothKonnoOhmachi(wholeA, c.bandwidth, first, last, 2.5);
        Dsp::smoothKonnoOhmachi(wholeB, c.bandwidth, first, last, 2.5);
        Dsp::KonnoOhmachiWeights weights(c.bandwidth, first, last, c.centres, 2.5);
        EXPECT_EQ(weights.keepsWeights(), c.kept);
        std::vector<double> outA(c.centres.size()), outB(c.centres.size());
        const std::array<std::span<const double>, 2> in = {a, b};
        const std::array<std::span<double>, 2> out = {outA, outB};
        // apply smooths each input span into the matching output span, entry j holding the value
        // at centres[j].
        weights.apply(in, out);
        for (size_t j = 0; j < c.centres.size(); ++j) {
            ASSERT_NEAR(outA[j], wholeA[static_cast<size_t>(c.centres[j])], 1e-12) << c.bandwidth << " " << j;
            ASSERT_NEAR(outB[j], wholeB[static_cast<size_t>(c.centres[j])], 1e-12) << c.bandwidth << " " << j;
        }
    }
}

TEST(Dsp, MovingAverageMappingAndLimits) {
    std::vector<double> v{1, 2, 6, 4};
    Dsp::smoothAverage(v, 3);
    // The window shrinks at the ends: (1 + 2) / 2 = 1.5, (1 + 2 + 6) / 3 = 3, (2 + 6 + 4) / 3 = 4
    // and (6 + 4) / 2 = 5.
    EXPECT_EQ(v, (std::vector<double>{1.5, 3, 4, 5}));

    std::vector<double> x{0, 1.26, 2}, y{1, -1, 0.5};
    std::vector<Dsp::PixelPoint> p(3);
    // The points fit px = 10 x - 2 and py = -100 y + 50, rounded: x 0 gives -2, y 1 gives -50, y
    // -1 gives 150 and y 0.5 gives 0.
    Dsp::mapPoints(p, x, y, 10, 2, -100, -50);
    EXPECT_EQ(p[0].x, -2);
    EXPECT_EQ(p[0].y, -50);
    EXPECT_EQ(p[1].x, 11); // 10.6
    EXPECT_EQ(p[1].y, 150);
    EXPECT_EQ(p[2].y, 0);

    const std::vector<double> w{5, -2, 9, 3};
    // Both index bounds are inclusive: 0 to 3 covers all four values, 2 to 3 only 9 and 3.
    EXPECT_EQ(Dsp::limits(w, 0, 3), std::make_pair(-2.0, 9.0));
    EXPECT_EQ(Dsp::limits(w, 2, 3), std::make_pair(3.0, 9.0));

    // The next power of two, never below the second argument: 100 gives 128 and 1025 gives 2048.
    // With no minimum, 9 gives 16 and 1 stays 1.
    EXPECT_EQ(Dsp::paddedLength(100, 128), 128);
    EXPECT_EQ(Dsp::paddedLength(1024, 128), 1024);
    EXPECT_EQ(Dsp::paddedLength(1025, 128), 2048);
    EXPECT_EQ(Dsp::paddedLength(1), 1);
    EXPECT_EQ(Dsp::paddedLength(9), 16);
    EXPECT_DOUBLE_EQ(Dsp::log2(8), 3);
    EXPECT_DOUBLE_EQ(Dsp::pow(2, 10), 1024);
}
