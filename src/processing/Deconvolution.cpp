/*
 * Applies predictive deconvolution to one trace. xcor builds the autocorrelation of the window,
 * stoepf solves the Toeplitz normal equations for the prediction filter, and deconvolveTrace
 * subtracts the predicted part from each sample. The parameters are fractional sample counts, and
 * each one becomes an index through nearest, so every lag rounds the same way.
 */
#include "Deconvolution.h"

#include "ModuleError.h"

#include <algorithm>
#include <cmath>

namespace ModuleElaborazioniFormeDOnda {

namespace {

// nearbyint follows the current rounding mode. Under the default mode a half goes to the even
// neighbour, so 2.5 gives 2.
int64_t nearest(double v) {
    return static_cast<int64_t>(std::nearbyint(v));
}

[[noreturn]] void outOfRange() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

} // namespace

void xcor(int32_t lx, int32_t i0, std::span<const double> x, std::span<const double> y, int32_t lz,
          int32_t k0, std::span<double> z) {
    // The check runs only when some lag is computed, so an empty lag range raises no error even
    // with an empty z.
    if (lz > k0 && (k0 < 0 || static_cast<size_t>(lz) > z.size()))
        outOfRange();
    for (int64_t k = k0; k < lz; ++k) {
        const int64_t last = static_cast<int64_t>(lx) - k - 1;
        // A lag with no terms leaves z(k) as it was.
        if (last < i0)
            continue;
        if (i0 < 0 || static_cast<size_t>(last) >= x.size() || static_cast<size_t>(last + k) >= y.size())
            outOfRange();
        const double *xp = x.data();
        // Offsetting y by k makes yp(i) = y(i + k), so the inner loop multiplies the two arrays in
        // step.
        const double *yp = y.data() + k;
        double sum = 0.0;
        for (int64_t i = i0; i <= last; ++i)
            sum += xp[i] * yp[i];
        z[static_cast<size_t>(k)] += sum;
    }
}

void stoepf(int32_t n, std::span<const double> r, std::span<const double> g, std::span<double> f,
            std::span<double> a) {
    if (n < 1)
        return;
    const size_t un = static_cast<size_t>(n);
    if (r.size() < un || g.size() < un || f.size() < un || a.size() < un)
        outOfRange();
    // A zero r(0) leaves f and a as the caller set them. deconvolveTrace starts both at zero, so a
    // silent window gives no operator and the trace passes through unchanged.
    if (r[0] == 0.0)
        return;
    a[0] = 1.0;
    double v = r[0];
    f[0] = g[0] / r[0];
    for (size_t j = 1; j < un; ++j) {
        a[j] = 0.0;
        f[j] = 0.0;
        double e = 0.0;
        for (size_t i = 0; i < j; ++i)
            e += a[i] * r[j - i];
        // c is the reflection coefficient of step j, and v is the prediction error power left
        // after that step.
        double c = e / v;
        v = v - c * e;
        // a(i) and a(j - i) are updated as a pair in place, with a(j) starting at zero. When i = j
        // - i, both lines give the same value.
        for (size_t i = 0; i <= j / 2; ++i) {
            const double t = a[j - i] - c * a[i];
            a[i] = a[i] - c * a[j - i];
            a[j - i] = t;
        }
        double w = 0.0;
        for (size_t i = 0; i < j; ++i)
            w += f[i] * r[j - i];
        c = (w - g[j]) / v;
        for (size_t i = 0; i <= j; ++i)
            f[i] = f[i] - c * a[j - i];
    }
}

std::vector<double> deconvolveTrace(std::span<const double> x, const DeconvolutionParameters &p) {
    const int64_t count = static_cast<int64_t>(x.size());
    // Example L = 10, alpha = 3: n = 8 coefficients, nr = 11, and lags = max(11, nearest(10) + 1)
    // = 11.
    const int64_t n = std::max<int64_t>(nearest(p.filterLength - p.lag + 1.0), 0);
    const int64_t nr = std::max<int64_t>(nearest(p.filterLength + 1.0), 1);
    // The right-hand side reads lags up to nearest(alpha + n - 1); cover them all.
    const int64_t lags = std::max<int64_t>(nr, n > 0 ? nearest(p.lag + static_cast<double>(n - 1)) + 1 : 0);
    // The window is cut to the trace length, so xcor never reads past x.
    const int64_t window = std::clamp<int64_t>(static_cast<int64_t>(p.windowLength) - 1, 0, count);

    std::vector<double> r(static_cast<size_t>(lags), 0.0);
    std::vector<double> f(static_cast<size_t>(n), 0.0), a(static_cast<size_t>(n), 0.0),
        g(static_cast<size_t>(n));
    xcor(static_cast<int32_t>(window), 0, x, x, static_cast<int32_t>(lags), 0, r);
    r[0] = p.noiseFactor * r[0];
    for (int64_t k = 0; k < n; ++k) {
        const int64_t idx = nearest(p.lag + static_cast<double>(k));
        // g(k) is r at lag nearest(alpha + k). A negative index, which a negative gap can give,
        // yields 0.
        g[static_cast<size_t>(k)] = (idx >= 0 && idx < lags) ? r[static_cast<size_t>(idx)] : 0.0;
    }
    stoepf(static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)), r, g, f, a);

    // Operator taps by lag u: f(nearest(u - alpha)) for u = nearest(alpha) .. nearest(L).
    const int64_t firstLag = nearest(p.lag);
    const int64_t lastLag = nearest(p.filterLength);
    std::vector<int64_t> lagsUsed;
    std::vector<double> taps;
    // With the example above, the taps are at lags 3 .. 10 and hold f(0) .. f(7).
    for (int64_t u = std::max<int64_t>(firstLag, 0); u <= lastLag; ++u) {
        const int64_t idx = nearest(static_cast<double>(u) - p.lag);
        if (idx < 0 || idx >= n)
            continue;
        lagsUsed.push_back(u);
        taps.push_back(f[static_cast<size_t>(idx)]);
    }

    std::vector<double> y(x.begin(), x.end());
    for (int64_t m = 0; m < count; ++m) {
        // m - u is never negative. Below L only the lags up to m are used, and from m >= L on,
        // nearest(L) cannot exceed m. Because lagsUsed ascends, the loop stops at the first lag
        // beyond uMax.
        const int64_t uMax = (static_cast<double>(m) < p.filterLength) ? m : lastLag;
        double sum = 0.0;
        for (size_t t = 0; t < lagsUsed.size() && lagsUsed[t] <= uMax; ++t)
            sum += taps[t] * x[static_cast<size_t>(m - lagsUsed[t])];
        y[static_cast<size_t>(m)] = x[static_cast<size_t>(m)] - sum;
    }
    return y;
}

} // namespace ModuleElaborazioniFormeDOnda
