#include "Clock.h"

namespace Clock {

namespace {
std::function<QDateTime()> g_source;
}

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
    if (d < 0)
        d += 86400.0;
    return d;
}

} // namespace Clock
