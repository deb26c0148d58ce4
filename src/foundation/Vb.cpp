#include "Vb.h"

#include "ModuleError.h"

#include <QChar>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Vb {

namespace {

double roundHalfEven(double v) {
    return std::nearbyint(v); // default rounding mode is to-nearest-even
}

// The 15 significant digits of |v| and the decimal exponent of the first one:
// |v| = d.dddddddddddddd x 10^exp10.
std::string significantDigits(double v, int &exp10) {
    // to_chars, unlike printf, ignores the C locale, which QCoreApplication sets
    // from the environment (a decimal comma would break the parsing below).
    char buf[64] = {};
    std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, 14);
    // buf: d.dddddddddddddde[+-]x..
    std::string digits;
    digits.push_back(buf[0]);
    for (int i = 2; i < 16; ++i)
        digits.push_back(buf[i]);
    exp10 = std::atoi(buf + 17);
    return digits;
}

// Splits |v| rounded to 15 significant digits and then to `decimals` places
// (halves away from zero) into integer and fraction digit texts.
void decimalRound(double v, int decimals, QString &ip, QString &fp) {
    int exp10 = 0;
    const std::string mant = significantDigits(v, exp10);
    // digits of value = mant * 10^(exp10 - 14); place the point.
    int pointPos = exp10 + 1; // digits before the point
    std::string digits = mant;
    if (pointPos <= 0) {
        digits.insert(0, static_cast<size_t>(-pointPos + 1), '0');
        pointPos = 1;
    }
    if (static_cast<int>(digits.size()) < pointPos + decimals)
        digits.append(static_cast<size_t>(pointPos + decimals - static_cast<int>(digits.size())), '0');
    const int keep = pointPos + decimals;
    const bool roundUp = static_cast<int>(digits.size()) > keep && digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    ip = QString::fromLatin1(digits.substr(0, static_cast<size_t>(pointPos)));
    fp = QString::fromLatin1(digits.substr(static_cast<size_t>(pointPos)));
    while (ip.size() > 1 && ip.startsWith(QLatin1Char('0')))
        ip.remove(0, 1);
}

// The digits of |v| for an exponent pattern with intDigits digits before the
// point: the value taken to 15 significant digits straight from its decimal
// form (never scaled by a power of ten, which would lose the last digit or, for
// the smallest numbers, divide by zero), then rounded half away from zero to
// `decimals` places of the mantissa. A carry past the integer digits moves the
// exponent up by one.
void scientificRound(double v, int intDigits, int decimals, QString &ip, QString &fp, int &exponent) {
    int exp10 = 0;
    std::string digits = significantDigits(v, exp10);
    exponent = exp10 - (intDigits - 1);
    const size_t keep = static_cast<size_t>(intDigits + decimals);
    if (digits.size() < keep)
        digits.append(keep - digits.size(), '0');
    const bool roundUp = digits.size() > keep && digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        size_t i = keep;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i > 0) {
            ++digits[i - 1];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    ip = QString::fromLatin1(digits.substr(0, static_cast<size_t>(intDigits)));
    fp = QString::fromLatin1(digits.substr(static_cast<size_t>(intDigits)));
}

[[noreturn]] void overflow() {
    throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
}

} // namespace

int16_t cint(double v) {
    const double r = roundHalfEven(v);
    if (!(r >= -32768.0 && r <= 32767.0))
        overflow();
    return static_cast<int16_t>(r);
}

int32_t clng(double v) {
    const double r = roundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        overflow();
    return static_cast<int32_t>(r);
}

double round(double v, int decimals) {
    if (decimals <= 0)
        return roundHalfEven(v);
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    // Decide the half case on the decimal text so that 2.675 (really 2.67499..)
    // behaves as the Basic run time does with its decimal scaling.
    double r = roundHalfEven(scaled);
    const double diff = scaled - std::floor(scaled);
    if (std::fabs(diff - 0.5) < 1e-9) {
        const double lo = std::floor(scaled);
        r = (std::fmod(lo, 2.0) == 0.0) ? lo : lo + 1.0;
    }
    return r / scale;
}

double vbInt(double v) {
    return std::floor(v);
}
double fix(double v) {
    return std::trunc(v);
}

double val(const QString &text) {
    return val(QStringView(text));
}

double val(QStringView text) {
    // A plain count ("24", "16384"), as most of the numbers of the program's
    // files are, is its own value; anything else is read in full below.
    if (text.size() <= 15) {
        int64_t whole = 0;
        qsizetype digits = 0;
        for (; digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9'; ++digits)
            whole = 10 * whole + (text[digits].unicode() - u'0');
        if (digits == text.size())
            return static_cast<double>(whole);
    }
    // Collect the characters of the number, skipping blanks, tabs and line feeds.
    std::string num;
    bool digits = false, point = false, exp = false, expDigits = false;
    bool signAllowed = true;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        if ((c == u'+' || c == u'-') && signAllowed) {
            num.push_back(static_cast<char>(c));
            signAllowed = false;
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            num.push_back(static_cast<char>(c));
            signAllowed = false;
            if (exp)
                expDigits = true;
            else
                digits = true;
            continue;
        }
        if (c == u'.' && !point && !exp) {
            num.push_back('.');
            point = true;
            signAllowed = false;
            continue;
        }
        if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exp) {
            num.push_back('e');
            exp = true;
            signAllowed = true;
            continue;
        }
        break;
    }
    if (!digits)
        return 0.0;
    if (exp && !expDigits) {
        // "1e" or "1e+" reads as the mantissa alone.
        while (!num.empty() && (num.back() == 'e' || num.back() == '+' || num.back() == '-'))
            num.pop_back();
    }
    // from_chars reads "." whatever the C locale; it takes no "+" sign.
    const char *first = num.c_str();
    const char *last = first + num.size();
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first;
    double result = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, result);
    if (ec == std::errc::result_out_of_range) {
        const auto e = num.find('e');
        const bool tiny = e != std::string::npos && e + 1 < num.size() && num[e + 1] == '-';
        result = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -result : result;
}

QString cstr(double v) {
    if (v == 0.0)
        return QStringLiteral("0");
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64] = {};
    std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // Basic writes 1E+15 and 1E-05 as "1E+15" and "1E-05".
        QString mant = s.left(e);
        QString ex = s.mid(e + 1);
        const QChar sign = ex.at(0);
        QString digitsOnly = ex.mid(1);
        while (digitsOnly.size() > 2 && digitsOnly.startsWith(QLatin1Char('0')))
            digitsOnly.remove(0, 1);
        if (digitsOnly.size() < 2)
            digitsOnly.prepend(QLatin1Char('0'));
        s = mant + QLatin1Char('E') + sign + digitsOnly;
    }
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

QString str(double v) {
    const QString s = cstr(v);
    return (v >= 0.0 || std::isnan(v)) ? QLatin1Char(' ') + s : s;
}

QString format(double v, const QString &pattern) {
    // Numeric patterns only: "0" and "#" digit places, one ".", "," thousands,
    // an optional exponent "E+00"/"E-00", literal text around them.
    if (pattern.isEmpty() || !std::isfinite(v))
        return cstr(v);
    const qsizetype semi = pattern.indexOf(QLatin1Char(';'));
    QString pat = pattern;
    bool negativeSection = false;
    if (semi >= 0) {
        if (v < 0 && semi + 1 < pattern.size()) {
            pat = pattern.mid(semi + 1);
            negativeSection = true;
        } else {
            pat = pattern.left(semi);
        }
    }
    // Split literal prefix, numeric body, literal suffix.
    auto isNumChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
               c == QLatin1Char(',');
    };
    qsizetype b = 0;
    while (b < pat.size() && !isNumChar(pat.at(b)))
        ++b;
    qsizetype e = b;
    while (e < pat.size()) {
        const QChar c = pat.at(e);
        if (isNumChar(c)) {
            ++e;
            continue;
        }
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && e + 1 < pat.size() &&
            (pat.at(e + 1) == QLatin1Char('+') || pat.at(e + 1) == QLatin1Char('-'))) {
            e += 2;
            while (e < pat.size() && (pat.at(e) == QLatin1Char('0') || pat.at(e) == QLatin1Char('#')))
                ++e;
            break;
        }
        break;
    }
    const QString prefix = pat.left(b);
    const QString body = pat.mid(b, e - b);
    const QString suffix = pat.mid(e);
    if (body.isEmpty())
        return pat;

    QString mantPat = body, expPat;
    // Called for every number a grid or a file shows: a plain scan, no pattern
    // compiled on each call.
    qsizetype ePos = -1;
    for (qsizetype i = 0; i + 1 < body.size(); ++i) {
        const QChar c = body.at(i), next = body.at(i + 1);
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) &&
            (next == QLatin1Char('+') || next == QLatin1Char('-'))) {
            ePos = i;
            break;
        }
    }
    if (ePos >= 0) {
        mantPat = body.left(ePos);
        expPat = body.mid(ePos);
    }
    const bool thousands = mantPat.contains(QLatin1Char(','));
    mantPat.remove(QLatin1Char(','));
    const qsizetype dot = mantPat.indexOf(QLatin1Char('.'));
    const QString intPat = dot >= 0 ? mantPat.left(dot) : mantPat;
    const QString fracPat = dot >= 0 ? mantPat.mid(dot + 1) : QString();
    const int minInt = static_cast<int>(intPat.count(QLatin1Char('0')));
    const int maxFrac = static_cast<int>(fracPat.size());
    int minFrac = 0;
    for (int i = 0; i < fracPat.size(); ++i)
        if (fracPat.at(i) == QLatin1Char('0'))
            minFrac = i + 1;

    // Take the value to 15 significant digits, then round half away from zero on
    // those decimal digits, as Format does.
    int exponent = 0;
    QString ip, fp;
    if (!expPat.isEmpty() && v != 0.0)
        scientificRound(v, std::max<int>(1, static_cast<int>(intPat.size())), maxFrac, ip, fp, exponent);
    else
        decimalRound(v, maxFrac, ip, fp);
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (thousands && ip.size() > 3) {
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(','));
    }
    QString out = ip;
    if (dot >= 0)
        out += QLatin1Char('.') + fp;
    if (!expPat.isEmpty()) {
        const QChar eChar = expPat.at(0);
        const bool plus = expPat.at(1) == QLatin1Char('+');
        const int expMin = static_cast<int>(expPat.mid(2).count(QLatin1Char('0')));
        QString es = QString::number(std::abs(exponent));
        while (es.size() < expMin)
            es.prepend(QLatin1Char('0'));
        out += eChar;
        if (exponent < 0)
            out += QLatin1Char('-');
        else if (plus)
            out += QLatin1Char('+');
        out += es;
    }
    const bool negative = v < 0 && !negativeSection;
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QByteArray toCp1252(const QString &text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == c && c != 0) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        // The five bytes Windows-1252 leaves unassigned read back as the control
        // characters of their value, so those characters (and no other from
        // U+0080 to U+009F, whose bytes read back as other letters) are written so.
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0)
            mapped = static_cast<char>(c);
        out.push_back(mapped);
    }
    return out;
}

QString fromCp1252(const QByteArray &bytes) {
    QString out;
    out.resize(bytes.size());
    QChar *p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            p[i] = QChar(kHigh[b - 0x80]);
        else
            p[i] = QChar(static_cast<char16_t>(b));
    }
    return out;
}

QString left(const QString &s, int n) {
    return n <= 0 ? QString() : s.left(n);
}
QString right(const QString &s, int n) {
    return n <= 0 ? QString() : s.right(n);
}
QString mid(const QString &s, int start1, int n) {
    if (start1 < 1)
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    if (start1 > s.size())
        return QString();
    return n < 0 ? s.mid(start1 - 1) : s.mid(start1 - 1, n);
}

} // namespace Vb
