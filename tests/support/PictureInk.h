#pragma once
// Whether a picture control has been drawn on.

#include "PictureBox.h"

#include <QColor>
#include <QImage>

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

} // namespace testsupport
