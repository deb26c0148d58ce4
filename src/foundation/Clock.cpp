/*
 * Both clocks call the installed function when one is set and the system clock otherwise. timer
 * goes through now, so a fake wall-clock source drives it too.
 */
#include "Clock.h"

#include <chrono>

namespace Clock {

namespace {
std::function<QDateTime()> g_source;
std::function<double()> g_monotonicSource;
} // namespace

QDateTime now() {
    return g_source ? g_source() : QDateTime::currentDateTime();
}

double timer() {
    const QTime t = now().time();
    return t.msecsSinceStartOfDay() / 1000.0;
}

void setSource(std::function<QDateTime()> source) {
    g_source = std::move(source);
}

double elapsedSince(double start, double current) {
    double d = current - start;
    // Example: start 86399.5 and current 0.5 give −86399, and adding one day gives 1.0 second.
    if (d < 0)
        d += 86400.0;
    return d;
}

double monotonic() {
    if (g_monotonicSource)
        return g_monotonicSource();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setMonotonicSource(std::function<double()> source) {
    g_monotonicSource = std::move(source);
}

} // namespace Clock
