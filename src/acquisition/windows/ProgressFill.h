#pragma once
// The progress bars of the download windows: a picture box filled from its left
// edge over a share of its width in its foreground colour, and the percentage
// text beside it.

#include <QString>

class PictureBox;

namespace ProgressFill {

// A whole percentage followed by " %".
QString percentText(int percent);
// Clears the bar and fills the share (0 to 1) of its width.
void fillBar(PictureBox *bar, double share);

} // namespace ProgressFill
