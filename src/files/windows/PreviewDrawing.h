#pragma once
// The small seismogram of the file-management preview: the traces of a
// recording whose samples and references are loaded, drawn on a picture with
// the program-wide display settings ("Draw", "Canali su asse X"), no grid, every
// channel shown, and at most the first 30000 samples of each channel.

#include <cstdint>

class ClassFileOrvano;
class PictureBox;

namespace PreviewDrawing {

// The last sample position drawn by the preview.
constexpr int32_t kLastPreviewSample = 30000;

void drawPreview(ClassFileOrvano &recording, PictureBox *picture);

} // namespace PreviewDrawing
