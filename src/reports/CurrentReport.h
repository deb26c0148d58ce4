#pragma once
// The program's one report object. Empty at start; the windows that open an
// analysis put a new report here, closing the reflection survey empties it,
// and the analysis, velocity-depth and header windows and the report builders
// read it. Nobody passes the report on: each reads it here.

#include "ClassReport.h"

#include <memory>

namespace CurrentReport {

std::shared_ptr<ClassReport> get();
void set(std::shared_ptr<ClassReport> report);
// A new, empty report replaces the current one; returns it.
std::shared_ptr<ClassReport> renew();
void clear();

} // namespace CurrentReport
