#pragma once
// Whether a picture control has been drawn on, and where.

#include "PictureBox.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <utility>

namespace testsupport {

// The picture shows something besides its white background: it has been drawn.
inline bool hasInk(const PictureBox *p) {
    const QImage &img = p->image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}

// The inked pixels right of `size` and those below it: a picture drawn at a
// larger size reaches past the extent it had before.
inline std::pair<int, int> inkBeyond(const QImage &img, QSize size) {
    int right = 0, below = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white)) {
                right += x >= size.width() ? 1 : 0;
                below += y >= size.height() ? 1 : 0;
            }
    return {right, below};
}

} // namespace testsupport
