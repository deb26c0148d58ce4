/*
 * Runs the deconvolution step. It builds the working recording's autocorrelations and their
 * one-channel stack, then shows the dialog over them. Only on Continue is the working recording
 * deconvolved in place, with the dialog's values turned into samples. The dialog is passed in as a
 * function, so the step runs with FormCorrelation or with any callable of the same signature.
 */
#include "DeconvolutionCommand.h"

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FormCorrelation.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleVariable.h"
#include "Vb.h"

#include <QVariantList>

namespace DeconvolutionCommand {

namespace {
const QString kObject = QStringLiteral("Module - DeconvolutionCommand");
}

void prepareAutocorrelations(const ClassFileOrvano &working, ClassFileOrvano &autocorrelation,
                             ClassFileOrvano &stacked) {
    ModuleError::Trace t(kObject, QStringLiteral("prepareAutocorrelations"));
    autocorrelation.copy(working);
    ModuleElaborazioniFormeDOnda::autoCorrelation(autocorrelation);
    // The stack takes its layout from channel 1 only; its samples are overwritten below with the
    // sum of every channel.
    stacked.copyWithChannels(autocorrelation, QVariantList{1});
    std::vector<double> sum(static_cast<size_t>(autocorrelation.heldSampleCount()), 0.0);
    for (int c = 1; c <= autocorrelation.numerocanali(); ++c) {
        const auto s = autocorrelation.channelSamples(c);
        // Bounded by both lengths, so a channel shorter than the held sample count adds only its
        // own samples.
        for (size_t i = 0; i < sum.size() && i < s.size(); ++i)
            sum[i] += s[i];
    }
    // The double sums are turned into the integer samples the recording stores before they replace
    // channel 1.
    const std::vector<int32_t> scaled = ModuleVariable::scalingToLong(sum);
    stacked.setChannelSamples(1, scaled);
    // Both get references and automatic picks here: the dialog draws a mark at each pick, and the
    // stack's channel 1 pick becomes the lag.
    for (ClassFileOrvano *r : {&autocorrelation, &stacked}) {
        r->calcola_riferimenti();
        r->autoPicking();
    }
}

Dialog correlationDialog(QWidget *parent) {
    return [parent](ClassFileOrvano &autocorrelation, const ClassOrvanoGraphic &view,
                    ClassFileOrvano &stacked, int language, Parameters &out) {
        FormCorrelation dialog(parent);
        dialog.initialize(&autocorrelation, view, &stacked, language);
        dialog.exec();
        if (!dialog.doContinue())
            return false;
        const int32_t sps = autocorrelation.sps();
        // The dialog gives seconds, and multiplying by samples per second gives samples: 0.05 s at
        // 1000 gives 50. The lag is the stack's pick itself, already in samples, and only the
        // window length is rounded.
        out.filterLength = dialog.filterLength() * sps;
        out.lag = Vb::val(stacked.peak(1));
        out.noiseFactor = dialog.noise();
        out.windowLength = Vb::clng(dialog.windowLength() * sps);
        return true;
    };
}

bool run(ClassFileOrvano &working, const ClassOrvanoGraphic &view, int language, const Dialog &dialog,
         Parameters *used) {
    ModuleError::Trace t(kObject, QStringLiteral("run"));
    // Both helper recordings live only for this call and are dropped whether or not the dialog
    // continues.
    ClassFileOrvano autocorrelation, stacked;
    prepareAutocorrelations(working, autocorrelation, stacked);
    Parameters p;
    if (!dialog(autocorrelation, view, stacked, language, p))
        return false;
    ModuleElaborazioniFormeDOnda::deconvolution(working, p.filterLength, p.lag, p.noiseFactor,
                                                p.windowLength);
    // Filled only on success; passing nullptr skips it.
    if (used)
        *used = p;
    return true;
}

} // namespace DeconvolutionCommand
