/*
 * Helpers shared by the H/V code: number formatting and parsing that map between "." and the
 * locale's separator, logarithm and rounding wrappers, outward rounding of axis bounds, and
 * searches over ascending arrays. Several procedures pass their body to guarded, which runs it
 * inside the error handler's Trace as step 10 under this module's name and the procedure's name.
 */
#include "ModuleHV.h"

#include "ModuleError.h"
#include "ModuleMath.h"
#include "Vb.h"

#include <QLocale>
#include <cmath>

namespace ModuleHV {

namespace {

const QString kObject = QStringLiteral("Module - ModuleHV");

[[noreturn]] void subscriptOutOfRange() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// Runs the body as the procedure's one guarded statement; the fallback is what
// the procedure returns when the user chooses to go on past an error.
template <typename T, typename Body> T guarded(const QString &procedure, T fallback, Body body) {
    ModuleError::Trace trace(kObject, procedure);
    // The result starts at the fallback, so a body that does not finish leaves the fallback to be
    // returned.
    T result = fallback;
    trace.step(10, [&] { result = body(); });
    return result;
}

} // namespace

QString DoubleToString(double value, int16_t decimals, bool fixedDecimals) {
    return guarded(QStringLiteral("DoubleToString"), QString(), [&] {
        const int places = std::clamp<int>(decimals, 0, 15);
        QString pattern;
        // Example: 3.14159 with 2 decimals uses "#0.##", or "#0.00" when fixedDecimals keeps
        // trailing zeros.
        if (value <= -1e15 || value >= 1e15)
            pattern = QStringLiteral("0.###############E+00");
        else if (places == 0)
            pattern = QStringLiteral("#0");
        else
            pattern =
                QStringLiteral("#0.") + QString(places, fixedDecimals ? QLatin1Char('0') : QLatin1Char('#'));
        QString text = AdjustDecimalSeparator(Vb::format(value, pattern));
        // A pattern whose decimals are all optional can leave a bare point after a whole number,
        // and that point is removed here.
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    });
}

QString AdjustDecimalSeparator(const QString &text) {
    return guarded(QStringLiteral("AdjustDecimalSeparator"), text, [&] {
        const QString separator = GetDecimalSeparator();
        QString out = text;
        if (separator != QLatin1String("."))
            out.replace(separator, QStringLiteral("."));
        return out;
    });
}

QString GetDecimalSeparator() {
    return guarded(QStringLiteral("GetDecimalSeparator"), QStringLiteral("."), [] {
        // The locale writes 0.1 as a zero, its separator and a one, so the character at position 1
        // is the separator; a shorter text falls back to ".".
        const QString probe = QLocale().toString(0.1);
        return probe.size() > 1 ? probe.mid(1, 1) : QStringLiteral(".");
    });
}

namespace {

// The locale's reading of the text with every "." taken as its separator;
// nullopt when it does not convert.
std::optional<double> readLocaleNumber(const QString &text) {
    QString t = text;
    if (t.contains(QLatin1Char('.'))) {
        const QString separator = QLocale().toString(0.1).mid(1, 1);
        // Turning "." into the locale's separator lets both spellings parse: under a comma locale,
        // "1.5" becomes "1,5" and reads as 1.5.
        t.replace(QLatin1Char('.'), separator.isEmpty() ? QStringLiteral(".") : separator);
    }
    bool ok = false;
    const double v = QLocale().toDouble(t.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

int32_t StringToLong(const QString &text) {
    const std::optional<double> v = readLocaleNumber(text);
    if (!v)
        return 0;
    try {
        return Vb::clng(*v);
    } catch (const ModuleError::RuntimeError &) {
        return 0;
    }
}

double StringToDouble(const QString &text) {
    return readLocaleNumber(text).value_or(0.0);
}

std::optional<double> StringToDoubleChecked(const QString &text) {
    return readLocaleNumber(text);
}

double Log2(double x) {
    // The negated test rejects NaN as well as values at or below zero, raising error 5.
    if (!(x > 0.0))
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    return std::log(x) / std::log(2.0);
}

double Log10(double x) {
    return ModuleMath::Log10(x);
}

double Floor(double x) {
    return std::floor(x);
}

double Ceiling(double x) {
    return -Floor(-x);
}

int32_t GetNumberOrder(double x) {
    return guarded(QStringLiteral("GetNumberOrder"), int32_t{0},
                   [&] { return x > 0.0 ? Vb::clng(Ceiling(Log10(x))) : int32_t{0}; });
}

void ApplyBound(double &value, int32_t step, bool upper) {
    ModuleError::Trace trace(kObject, QStringLiteral("ApplyBound"));
    trace.step(10, [&] {
        // A zero step raises error 11 inside the traced step instead of dividing.
        if (step == 0)
            throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));
        const double quotient = value / step;
        // r is the first multiple of step at or beyond value in the chosen direction. When it
        // leaves less than half a step of margin, one more step is added, so an exact multiple
        // such as 10 with step 5 still moves up to 15.
        const double r = static_cast<double>(Vb::clng(step * (upper ? Ceiling(quotient) : Floor(quotient))));
        const double d = r - value;
        if (std::abs(d) < step / 2.0)
            value = upper ? r + step : r - step;
        else
            value = r;
    });
}

namespace {

int32_t closestIndex(double x, std::span<const double> values) {
    if (values.empty())
        subscriptOutOfRange();
    const int32_t last = static_cast<int32_t>(values.size()) - 1;
    // The two end checks keep every later mid - 1 and mid + 1 inside the array.
    if (x <= values[0])
        return 0;
    if (x >= values[static_cast<size_t>(last)])
        return last;
    int32_t high = last, low = 0;
    for (;;) {
        // Each round moves one bound past mid and stops once mid's neighbour on x's side is no
        // closer than mid. For 0, 10, 20, 30 and x = 14, mid 2 loses to 10, then mid 1 beats 20,
        // giving 1.
        const int32_t mid = static_cast<int32_t>(Ceiling((high + low) / 2.0));
        double dn = 0.0;
        if (x < values[static_cast<size_t>(mid)]) {
            high = mid - 1;
            dn = x - values[static_cast<size_t>(high)];
        } else {
            low = mid + 1;
            dn = x - values[static_cast<size_t>(low)];
        }
        const double dm = x - values[static_cast<size_t>(mid)];
        if (std::abs(dn) >= std::abs(dm))
            return mid;
    }
}

int32_t previousIndex(double x, std::span<const double> values) {
    if (values.empty())
        subscriptOutOfRange();
    if (x < values[0])
        return 0;
    const int32_t last = static_cast<int32_t>(values.size()) - 1;
    int32_t r = closestIndex(x, values);
    // Starting at the closest element, the index steps down while its element lies above x, then
    // up while the next element is still below x. The upward walk stops at last - 1; an x at or
    // past the end already gets last from the closest search.
    while (values[static_cast<size_t>(r)] > x && r > 0)
        --r;
    while (r < last - 1 && values[static_cast<size_t>(r) + 1] < x)
        ++r;
    return r;
}

} // namespace

int32_t FindClosestIndex(double x, std::span<const double> values) {
    return guarded(QStringLiteral("FindClosestIndex"), int32_t{0}, [&] { return closestIndex(x, values); });
}

int32_t FindPreviousIndex(double x, std::span<const double> values) {
    return guarded(QStringLiteral("FindPreviousIndex"), int32_t{0}, [&] { return previousIndex(x, values); });
}

int32_t FindNextIndex(double x, std::span<const double> values) {
    return guarded(QStringLiteral("FindNextIndex"), int32_t{0}, [&] {
        const int32_t p = previousIndex(x, values);
        const int32_t last = static_cast<int32_t>(values.size()) - 1;
        if (p < last)
            return x < values[0] ? int32_t{0} : p + 1;
        return last;
    });
}

HVSettings defaultSettings() {
    // Correction and all three manual ranges stay off, at the struct's zero values.
    HVSettings s;
    s.FreqMin = 0.2;
    s.FreqMax = 50;
    s.Points = 100;
    s.Windowing = 1;
    s.WindowingWidth = 5;
    s.SmoothingBandwidth = 40;
    s.ShowHV = 1;
    s.ShowDevs = 1;
    s.ShowH = 1;
    s.ShowV = 1;
    s.Split = 1;
    return s;
}

} // namespace ModuleHV
