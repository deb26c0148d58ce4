#pragma once
// A property the program promises about what it writes back (a settings file
// read, kept and stored again says what it said): when it fails, the process
// ends with the reason, and the fuzzer keeps the input as a finding.

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline void expect(bool holds, const char *promise) {
    if (holds)
        return;
    std::fprintf(stderr, "==fuzz== broken promise: %s\n", promise);
    std::abort();
}

} // namespace fuzzsupport
