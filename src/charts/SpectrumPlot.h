#pragma once
// The amplitude spectra of all channels side by side (the FFT tab of the
// analysis windows): one column per channel, the amplitude growing to the right
// from the column's left edge, a logarithmic frequency axis growing downward to
// 400 Hz, dotted frequency ticks, channel and frequency labels, and a status bar
// that reads channel, frequency and amplitude under the mouse.
//
// The caller fills one chart per channel: x the amplitude, y the base-10
// logarithm of the frequency (ModuleMath::Log10), value ranges x from 0 to the
// channel's highest amplitude and y from the logarithm of the lowest frequency
// shown to log10(400). drawFFT sets each chart's column.

#include "ChartDrawing.h"
#include "ClassStatusBar.h"
#include "ModuleElaborazioniFormeDOnda.h"

#include <vector>

class ClassFileOrvano;
class PictureBox;
class QWidget;

namespace ModuleGraphic2 {

// The 36 tick frequencies 0.1, 0.2 .. 0.9, 1, 2 .. 900: m x 10^e for e = -1..2
// and m = 1..9, each computed as 10^e times m.
std::vector<double> getLogarithmicScale();

// The per-channel charts of computeFFT (its chart 0, of all channels, left
// out) as the graphics drawFFT takes.
ClassGraphicArray fftGraphics(const std::vector<ModuleElaborazioniFormeDOnda::SpectrumChart> &charts);

// Draws the spectra, their grid, the channel numbers on channelLabelPicture and
// the tick frequencies on frequencyLabelPicture. Nothing is drawn but the
// cleared picture when there is no chart.
void drawFFT(PictureBox *spectraPicture, PictureBox *channelLabelPicture, PictureBox *frequencyLabelPicture,
             int language, const ClassGraphicArray &channelGraphics);

// Shows in the three panels the channel, the frequency ("0.0" Hz) and the
// amplitude ("0.0") under a point of the spectra picture; a point on a column
// border or outside every column changes nothing.
void FFTPictureMouseMove(double x, double y, int language, const ClassGraphicArray &channelGraphics,
                         ClassStatusBar &statusBar);

// A status bar with the panels "Channel:", "Frequency: " and "Module: "
// ("Canale:", "Frequenza: ", "Valore: ").
ClassStatusBar getInitializedFFTStatusBar(StatusBarControl *statusbarControl, QWidget *formContainer,
                                          int language);

// The FFT tab of an analysis window: the spectra of the working samples,
// computed again only when those changed and drawn again only after a
// computation or when `toDraw` is set (a new size).
struct FftTab {
    ClassGraphicArray graphics;
    bool toDraw = false;
    int computations = 0;
    // Computes the spectra of the recording when `compute`, then draws them
    // when needed.
    void update(const ClassFileOrvano &recording, bool compute, PictureBox *spectraPicture,
                PictureBox *channelLabelPicture, PictureBox *frequencyLabelPicture, int language);
};

} // namespace ModuleGraphic2
