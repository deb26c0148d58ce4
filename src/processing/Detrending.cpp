/*
 * Fits a least-squares polynomial in the sample index and removes it from a channel.
 * calculateTrend forms the power sums and builds the normal-equation matrix. It inverts that
 * matrix with MxInverse, which appends the identity and runs MxGaussJordan, and applies the
 * inverse to the right-hand side with MxMultiplyCV. detrendChannel rounds the residuals back to
 * whole samples.
 */
#include "Detrending.h"

#include "DialogService.h"
#include "ModuleError.h"
#include "Vb.h"

#include <cmath>

namespace ModuleElaborazioniFormeDOnda {

namespace {

void requireFinite(double v) {
    // Infinity and NaN both count as overflow (error 6).
    if (!std::isfinite(v))
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
}

} // namespace

void MxGaussJordan(Matrix &w) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleElaborazioniFormeDOnda"),
                             QStringLiteral("MxGaussJordan"));
    const size_t rows = w.size();
    for (size_t i = 0; i < rows; ++i) {
        // No rows are exchanged, so a zero on the diagonal at its turn fails even for an
        // invertible matrix such as [[0, 1], [1, 0]].
        const double p = w[i][i];
        if (p == 0.0)
            throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));
        for (size_t k = 0; k < rows; ++k) {
            if (k == i)
                continue;
            // f is read once, before row k changes, so column i of row k ends at zero.
            const double f = w[k][i];
            for (size_t j = 0; j < w[k].size(); ++j) {
                w[k][j] = -(f / p) * w[i][j] + w[k][j];
                requireFinite(w[k][j]);
            }
        }
    }
    // After elimination only the diagonal is left in the left half. Dividing each row by its
    // diagonal entry turns the left half into the identity and the right half into the inverse.
    for (size_t k = 0; k < rows; ++k) {
        const double p = w[k][k];
        if (p == 0.0)
            throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));
        for (double &v : w[k]) {
            v = v / p;
            requireFinite(v);
        }
    }
}

Matrix MxInverse(const Matrix &a) {
    const size_t m = a.size();
    Matrix w(m, std::vector<double>(2 * m, 0.0));
    for (size_t r = 0; r < m; ++r) {
        // Rows shorter than m leave zeros, and longer rows are cut at m columns.
        for (size_t c = 0; c < m && c < a[r].size(); ++c)
            w[r][c] = a[r][c];
        w[r][m + r] = 1.0;
    }
    MxGaussJordan(w);
    Matrix result(m, std::vector<double>(m));
    for (size_t r = 0; r < m; ++r)
        for (size_t k = m; k < 2 * m; ++k)
            result[r][k - m] = w[r][k];
    return result;
}

std::vector<double> MxMultiplyCV(const Matrix &m, const std::vector<double> &v) {
    // The result has v.size() entries. Rows of m beyond that are ignored, and missing entries of m
    // count as zero.
    std::vector<double> w(v.size(), 0.0);
    for (size_t i = 0; i < m.size() && i < w.size(); ++i)
        for (size_t j = 0; j < m[i].size() && j < v.size(); ++j)
            w[i] = m[i][j] * v[j] + w[i];
    return w;
}

bool calculateTrend(std::span<const double> y, int d, std::vector<double> &trend) {
    const int64_t n = static_cast<int64_t>(y.size()) - 1;
    std::vector<double> s, t;
    try {
        // A degree below 1 leaves no room for the power sums.
        if (d < 1 || n < 0)
            throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
        // s(i) holds sum j^(i + 1) and t(i) holds sum j^i y(j). 2d power sums are needed because
        // the matrix reaches j^(2d); only t(0) .. t(d) are used.
        s.assign(static_cast<size_t>(2 * d), 0.0);
        t.assign(static_cast<size_t>(2 * d), 0.0);
        for (int i = 0; i < 2 * d; ++i) {
            double si = 0.0, ti = 0.0;
            for (int64_t j = 0; j <= n; ++j) {
                const double jd = static_cast<double>(j);
                si += std::pow(jd, i + 1);
                ti += std::pow(jd, i) * y[static_cast<size_t>(j)];
            }
            requireFinite(si);
            requireFinite(ti);
            s[static_cast<size_t>(i)] = si;
            t[static_cast<size_t>(i)] = ti;
        }
    } catch (const ModuleError::RuntimeError &e) {
        // Only the errors raised inside the try reach this message. A zero pivot or an overflow in
        // MxInverse below propagates to the caller as an exception.
        Dialogs::msgBox(QStringLiteral("Error calculating trend.\r\nError #%1 - %2.\r\n"
                                       "Try to reduce the fitting polynomial degree.")
                            .arg(e.number())
                            .arg(e.description()));
        return false;
    }

    const size_t size = static_cast<size_t>(d) + 1;
    Matrix m(size, std::vector<double>(size));
    // Entry (r, c) is sum j^(r + c): the count n + 1 at (0, 0), s(r + c - 1) elsewhere. Example d
    // = 1, y = 1, 3, 5: s = 3, 5 and t = 9, 13, so m = [[3, 3], [3, 5]] and b = (9, 13). Then a =
    // (1, 2), and the trend is 1, 3, 5.
    for (size_t r = 0; r < size; ++r)
        for (size_t c = 0; c < size; ++c)
            m[r][c] = (r == 0 && c == 0) ? static_cast<double>(n + 1) : s[r + c - 1];
    const std::vector<double> b(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(size));
    const std::vector<double> a = MxMultiplyCV(MxInverse(m), b);

    trend.assign(y.size(), 0.0);
    for (int64_t j = 0; j <= n; ++j) {
        double v = a[0];
        for (size_t k = 1; k < size; ++k)
            v = v + a[k] * std::pow(static_cast<double>(j), static_cast<double>(k));
        trend[static_cast<size_t>(j)] = v;
    }
    return true;
}

bool detrendChannel(std::span<int32_t> samples, int d) {
    const std::vector<double> y(samples.begin(), samples.end());
    std::vector<double> trend;
    if (!calculateTrend(y, d, trend))
        return false;
    // The residuals go into out first, so the channel is written only after every one of them has
    // been formed.
    std::vector<int32_t> out(samples.size());
    for (size_t j = 0; j < samples.size(); ++j)
        out[j] = Vb::clng(y[j] - trend[j]);
    std::copy(out.begin(), out.end(), samples.begin());
    return true;
}

} // namespace ModuleElaborazioniFormeDOnda
