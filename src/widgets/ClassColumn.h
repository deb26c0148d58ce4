#pragma once
// One column description of ClassGrid1: its title, the alignment code handed
// to the grid unchanged, and its width in twips.

#include <QString>
#include <cstdint>

class ClassColumn {
public:
    QString header;
    int16_t alignment = 0;
    int32_t width = 0;
};
