/*
 * Draws the download windows' progress bars and their percentage labels.
 */
#include "ProgressFill.h"

#include "PictureBox.h"

#include <algorithm>

namespace ProgressFill {

QString percentText(int percent) {
    return QString::number(percent) + QStringLiteral(" %");
}

void fillBar(PictureBox *bar, double share) {
    bar->cls();
    // The share is clamped, so out-of-range values give an empty or full bar; zero width leaves
    // the bar cleared.
    const double width = bar->scaleWidth() * std::clamp(share, 0.0, 1.0);
    if (width > 0)
        bar->box(0, 0, width, bar->scaleHeight(), bar->foreColor(), true);
}

} // namespace ProgressFill
