#pragma once
// The processing operations of the viewers, the file manager and the survey
// tools, on recordings. Each one is a thin layer over the numeric cores of the
// headers included below, which work on contiguous sample arrays.
//
// Per-channel arguments are indexed by channel number (1 .. channel count);
// element 0 is not used. A progress object may be null.

#include "ClassNormalMoveOut.h"
#include "Combinations.h"
#include "Correlation.h"
#include "Deconvolution.h"
#include "Detrending.h"
#include "EnergyWeighting.h"
#include "MoveOut.h"
#include "StaticCorrection.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ClassElaborationProgress;
class ClassFileOrvano;

namespace ModuleElaborazioniFormeDOnda {

// Removes the polynomial trend of the given degree (rounded half to even) from
// every channel. False when a fit failed: the channels before it stay detrended,
// that channel and the later ones keep their samples.
bool detrending2(ClassFileOrvano &recording, double degree, ClassElaborationProgress *progress = nullptr);

// Filters every channel with the trace filter (ModuleFiltri::apply_filter).
void filters2(ClassFileOrvano &recording, bool lowPassOn, bool highPassOn, bool zeroPhase,
              double lowPassFrequency, int lowPassOrder, double highPassFrequency, int highPassOrder,
              ClassElaborationProgress *progress = nullptr);

// IAGC over a window of timeWindow ms, then each channel scaled so that its
// largest deviation from its zero line is half its amplitude. Channels of any
// length. Fewer amplitudes than channels is a run-time error (9) raised before
// anything changes.
void iagc2(ClassFileOrvano &recording, double timeWindow, std::span<const double> amplitudes,
           ClassElaborationProgress *progress = nullptr);

// Sets samples 0 .. muteIndexes[c] of every channel c to its zero line.
void muting2(ClassFileOrvano &recording, std::span<const int32_t> muteIndexes,
             ClassElaborationProgress *progress = nullptr);

// Predictive deconvolution of every channel (lengths in samples).
void deconvolution(ClassFileOrvano &recording, double filterLength, double lag, double noiseFactor,
                   int32_t windowLength);

// Every channel replaced by the non-negative lags of its autocorrelation.
void autoCorrelation(ClassFileOrvano &recording);

// One amplitude spectrum per channel (index 0 empty), with the charts' value
// ranges set. The chart toolkit draws them.
std::vector<SpectrumChart> computeFFT(const ClassFileOrvano &recording);

// New recording files. A source that cannot be read is a run-time error that
// names it; nothing is written then. True when the output was written (a
// failed write has been reported by the recording and leaves no new file).
bool overlap(const QString &firstFile, const QString &secondFile, const QString &outputFile);
bool invertAndSum(const QString &firstFile, const QString &secondFile, const QString &outputFile);
// Returns the full name written, or empty text when nothing was written.
QString concat(const QStringList &fileNames, const QString &folder, int16_t language, const QString &fileName,
               bool showMessages);
QString detrendAndConcat(const QStringList &fileNames, const QString &folder, int16_t language,
                         const QString &fileName, bool showMessages);

// Energy weighting of every channel in place (the first NumeroCampioni samples).
void calcola_riflessione2(ClassFileOrvano &recording);

// NMO correction of every channel from the picks (ascending time0).
void nmoCorrection(ClassFileOrvano &recording, const std::vector<ClassNormalMoveOut> &nmos,
                   ClassElaborationProgress *progress = nullptr);
void nmoCorrection(ClassFileOrvano &recording, const std::vector<std::shared_ptr<ClassNormalMoveOut>> &nmos,
                   ClassElaborationProgress *progress = nullptr);

// 0 done, 1 no memory, 2 broken. highestValue and lowestValue are set only for a
// computed spectrum (0); the spectrum also for allocateOnly.
int32_t velocitySpectra2(const ClassFileOrvano &recording, int32_t mode, bool absValue, double windowTime,
                         int32_t lowestVelocity, int32_t highestVelocity, int32_t velocityStep,
                         double timeStep, bool allocateOnly, double &highestValue, double &lowestValue,
                         VelocitySpectrum &spectrum, const std::function<bool()> &breakRequested = {},
                         ClassElaborationProgress *progress = nullptr);

// 0 done; 1 a refraction velocity not above its direct velocity; 2 a velocity of 0.
int32_t staticCorrection2(ClassFileOrvano &recording, double datum, double rightDirectVelocity,
                          double rightRefractionVelocity, double rightInterceptTime,
                          double leftDirectVelocity, double leftRefractionVelocity, double leftInterceptTime,
                          double shotDepth, ClassElaborationProgress *progress = nullptr);
// Whether staticCorrection2 with these values shifts every channel by a finite
// number of samples that 32 bits hold, rather than failing with an overflow (a
// datum or a shot depth thousands of kilometres away). Values it refuses for
// their velocities (results 1 and 2) pass here: it then says why itself.
bool staticCorrectionFits(const ClassFileOrvano &recording, double datum, double rightDirectVelocity,
                          double rightRefractionVelocity, double rightInterceptTime,
                          double leftDirectVelocity, double leftRefractionVelocity, double leftInterceptTime,
                          double shotDepth);
double getCorrectionTimeOfShot(const ClassFileOrvano &recording, int16_t channel, double datum,
                               double directVelocity, double refractionVelocity, double interceptTime,
                               double shotDepth);
double getCorrectionTimeOfChannel(const ClassFileOrvano &recording, int16_t channel, double datum,
                                  double directVelocity, double refractionVelocity, double interceptTime);

} // namespace ModuleElaborazioniFormeDOnda
