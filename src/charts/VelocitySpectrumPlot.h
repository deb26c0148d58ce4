#pragma once
// The velocity spectrum as a colour map (trial stacking velocity across, time
// down), its dotted grid, and the colour ramp of the map and its scale strip.
// The picture may be in any scale: every size comes from its scale width and
// height. Velocities are in m/s, times in milliseconds.

#include <cstdint>

class PictureBox;
namespace ModuleElaborazioniFormeDOnda {
class VelocitySpectrum;
}

namespace ModuleGraphic2 {

// Colour of index 0..1279 over five ramps of 256 steps: blue to cyan, cyan to
// green, green to yellow, yellow to red, red to magenta; 1280 and above (and
// anything below 0) black. The result is red + green x 256 + blue x 65536.
int32_t calcRGBColor(int32_t value);

// Clears the picture and draws one filled cell per velocity step and
// millisecond: velocities lowestVelocity, + velocityStep, .. up to
// highestVelocity (the last cell starts on the right edge), times from 0 to the
// spectrum's length that lie in lowestTime <= t < highestTime. An energy maps to
// index (e - lowestEnergy) x 1279 / (highestEnergy - lowestEnergy), at least 0
// and not capped (above highestEnergy is black); equal energies give blue.
// A velocity or time window of no width draws nothing; a step below 1 draws the
// first velocity only.
void drawVelocitySpectra(const ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrum, double lowestEnergy,
                         double highestEnergy, double lowestTime, double highestTime, int32_t lowestVelocity,
                         int32_t highestVelocity, int32_t velocityStep, PictureBox *picture);

// Dotted dark-blue lines over the map: at 0, 500 .. 5000 m/s whatever the
// velocity window, and at the tenths of the spectrum's whole length (one line at
// 0 for a spectrum of one row). Lines outside the windows fall off the picture.
void drawVelocityGrid(const ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrum, double lowestTime,
                      double highestTime, int32_t lowestVelocity, int32_t highestVelocity,
                      PictureBox *picture);

} // namespace ModuleGraphic2
