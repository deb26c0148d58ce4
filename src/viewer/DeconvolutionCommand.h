#pragma once
// The "Deconvolution" step of a processing viewer: the autocorrelations of the
// working recording and their stack are shown in the parameters dialog; on
// Continue its values become samples of the working recording and every
// channel is deconvolved in place.

#include <functional>

class ClassFileOrvano;
class ClassOrvanoGraphic;
class QWidget;

namespace DeconvolutionCommand {

// The numbers handed to the deconvolution, in samples.
struct Parameters {
    double filterLength = 0;
    double lag = 0;
    double noiseFactor = 1;
    int32_t windowLength = 0;
};

// The per-channel autocorrelations of a copy of the working recording, and a
// one-channel recording holding their sum, each with its display references
// and automatic picks.
void prepareAutocorrelations(const ClassFileOrvano &working, ClassFileOrvano &autocorrelation,
                             ClassFileOrvano &stacked);

// Shows the dialog; gives the parameters on Continue, false on Break.
using Dialog = std::function<bool(ClassFileOrvano &autocorrelation, const ClassOrvanoGraphic &view,
                                  ClassFileOrvano &stacked, int language, Parameters &out)>;
// FormCorrelation, modal over parent.
Dialog correlationDialog(QWidget *parent);

// The whole step; true when the recording was deconvolved (the parameters
// used are returned for the function history).
bool run(ClassFileOrvano &working, const ClassOrvanoGraphic &view, int language, const Dialog &dialog,
         Parameters *used = nullptr);

} // namespace DeconvolutionCommand
