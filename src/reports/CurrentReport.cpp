/*
 * Keeps the one report in a function-local static shared pointer, made on first use, which get,
 * set, renew and clear all read or replace.
 */
#include "CurrentReport.h"

namespace CurrentReport {

namespace {
std::shared_ptr<ClassReport> &slot() {
    static std::shared_ptr<ClassReport> report;
    return report;
}
} // namespace

std::shared_ptr<ClassReport> get() {
    return slot();
}

void set(std::shared_ptr<ClassReport> report) {
    slot() = std::move(report);
}

std::shared_ptr<ClassReport> renew() {
    slot() = std::make_shared<ClassReport>();
    return slot();
}

void clear() {
    slot().reset();
}

} // namespace CurrentReport
