#pragma once
// The whole content of a grid as text: one line per row with the cells joined
// by ";" (nothing quoted or escaped), lines joined by CR LF with none after the
// last; or as a table of texts indexed [row][column].

#include <QString>
#include <vector>

class FlexGrid;

namespace ModuleGrid {

QString toCsvString(const FlexGrid *grid);
std::vector<std::vector<QString>> toArrayString(const FlexGrid *grid);

} // namespace ModuleGrid
