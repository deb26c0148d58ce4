/*
 * Checks the deconvolution pieces against references built from their definitions. xcor adds
 * lagged products into its output, and stoepf solves a symmetric Toeplitz system, checked against
 * solveDense on the full matrix. deconvolveTrace is compared with a prediction-error filter built
 * from a windowed autocorrelation. The random traces are seeded, so every run sees the same data.
 */
#include "Deconvolution.h"
#include "ModuleError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace ModuleElaborazioniFormeDOnda;

namespace {

// Gaussian elimination with partial pivoting, then back substitution. It takes m and b by value
// because it rewrites them.
std::vector<double> solveDense(std::vector<std::vector<double>> m, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        size_t p = i;
        for (size_t k = i + 1; k < n; ++k)
            if (std::abs(m[k][i]) > std::abs(m[p][i]))
                p = k;
        std::swap(m[i], m[p]);
        std::swap(b[i], b[p]);
        for (size_t k = i + 1; k < n; ++k) {
            const double f = m[k][i] / m[i][i];
            for (size_t j = i; j < n; ++j)
                m[k][j] -= f * m[i][j];
            b[k] -= f * b[i];
        }
    }
    std::vector<double> x(n);
    for (size_t i = n; i-- > 0;) {
        double s = b[i];
        for (size_t j = i + 1; j < n; ++j)
            s -= m[i][j] * x[j];
        x[i] = s / m[i][i];
    }
    return x;
}

std::vector<double> randomTrace(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0, 1000);
    std::vector<double> x(n);
    for (auto &v : x)
        v = d(gen);
    return x;
}

} // namespace

TEST(Deconvolution, XcorAddsIntoItsOutput) {
    const std::vector<double> x{1, 2, 3, 4};
    std::vector<double> z{10, 10, 10, 10};
    xcor(4, 0, x, x, 4, 0, z);
    // Lags 0 to 3 of 1, 2, 3, 4 are 30, 20, 11 and 4, added to the 10 already in z.
    EXPECT_EQ(z, (std::vector<double>{40, 30, 21, 14}));
    std::vector<double> z2(5, 0.0);
    xcor(4, 1, x, x, 5, 1, z2); // i from 1; lag 3 and 4 add nothing
    EXPECT_EQ(z2, (std::vector<double>{0, 2 * 3 + 3 * 4, 2 * 4, 0, 0}));
    std::vector<double> small(2);
    // An output shorter than the lags asked for throws instead of being written.
    EXPECT_THROW(xcor(4, 0, x, x, 4, 0, small), ModuleError::RuntimeError);
}

TEST(Deconvolution, LevinsonSolvesTheToeplitzSystem) {
    for (int n : {1, 2, 3, 8, 25}) {
        const auto x = randomTrace(400, unsigned(n));
        std::vector<double> r(n, 0.0), g(n);
        xcor(400, 0, x, x, n, 0, r);
        // Raising r[0] by 1 % adds to the diagonal, as the eps factor on r(0) does in
        // deconvolveTrace.
        r[0] *= 1.01;
        for (int k = 0; k < n; ++k)
            g[k] = std::sin(k + 1.0) * 1e5;
        std::vector<double> f(n), a(n);
        stoepf(n, r, g, f, a);
        std::vector<std::vector<double>> m(n, std::vector<double>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                m[i][j] = r[std::abs(i - j)];
        const auto expected = solveDense(m, g);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(f[i], expected[i], 1e-9 * (1 + std::abs(expected[i]))) << n << " " << i;
        EXPECT_EQ(a[0], 1.0);
    }
    std::vector<double> r{0, 1}, g{1, 1}, f{7, 7}, a{7, 7};
    // With r[0] zero the recursion cannot start, and f is left as it was.
    stoepf(2, r, g, f, a);
    EXPECT_EQ(f, (std::vector<double>{7, 7}));
}

TEST(Deconvolution, SpikingOperatorFollowsTheRecursion) {
    const auto x = randomTrace(300, 5);
    // 10 coefficients, alpha 1, eps 1.005 on r(0), and a window of 200.
    const DeconvolutionParameters p{10, 1, 1.005, 200};
    const auto y = deconvolveTrace(x, p);
    // Reference from the definitions.
    std::vector<double> r(11, 0.0);
    for (int k = 0; k < 11; ++k)
        for (int i = 0; i <= 198 - k; ++i)
            r[k] += x[i] * x[i + k];
    r[0] *= 1.005;
    const int n = 10;
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    std::vector<double> g(n);
    for (int i = 0; i < n; ++i) {
        // The right-hand side is r shifted by alpha = 1.
        g[i] = r[i + 1];
        for (int j = 0; j < n; ++j)
            m[i][j] = r[std::abs(i - j)];
    }
    const auto f = solveDense(m, g);
    EXPECT_EQ(y[0], x[0]);
    for (int mm = 1; mm < 300; ++mm) {
        double s = 0;
        for (int u = 1; u <= std::min(mm, 10); ++u)
            s += f[u - 1] * x[mm - u];
        ASSERT_NEAR(y[mm], x[mm] - s, 1e-6 * (1 + std::abs(x[mm]))) << mm;
    }
}

TEST(Deconvolution, EdgeCases) {
    // One coefficient: f(0) = r(alpha) / (eps r(0)).
    const std::vector<double> x{1, 2, 3, 4, 5, 6};
    const auto y = deconvolveTrace(x, {2.2, 2, 1.0, 7});
    // r0 = 91 and r2 = 50, so y[m] = x[m] - 50 / 91 x[m - 2] from m = 2 on.
    const double r0 = 1 + 4 + 9 + 16 + 25 + 36, r2 = 1 * 3 + 2 * 4 + 3 * 5 + 4 * 6;
    for (int m = 0; m < 6; ++m)
        EXPECT_NEAR(y[m], x[m] - (m >= 2 ? r2 / r0 * x[m - 2] : 0.0), 1e-12) << m;

    // Zero in the window: unchanged.
    std::vector<double> quiet{0, 0, 0, 5, -3, 8};
    EXPECT_EQ(deconvolveTrace(quiet, {3, 1, 1.001, 3}), quiet);
    // W = 2 uses sample 0 only: r(0) = x(0)^2, other lags 0.
    const auto w2 = deconvolveTrace(std::vector<double>{2, 1, 1}, {1, 0, 1.0, 2});
    EXPECT_NEAR(w2[0], 2 - 1.0 * 2, 1e-12); // alpha 0: f(0) = 1, y(0) = x(0) - x(0)
    // A window longer than the trace is limited to it; half-way filter lengths stay in range.
    EXPECT_NO_THROW(deconvolveTrace(x, {11.5, 2, 1.0, 1000}));
}
