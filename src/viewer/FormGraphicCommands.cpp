// The viewer's File menu (open, save, exports, processed and reflected saves,
// reload, properties), its stratigraphy and its trace editor.

#include "FormGraphic.h"

#include "ChartDrawing.h"
#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ClassGraphic.h"
#include "ClassOrvanoGraphic.h"
#include "DialogService.h"
#include "FormModifyWaveform.h"
#include "ModuleError.h"
#include "ModuleGrafica.h"
#include "ModuleGraphic2.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "ProcessedRecording.h"
#include "RecordingProperties.h"
#include "Vb.h"
#include "ViewerSwitches.h"
#include "ViewerWorkspace.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>

namespace {

// The workspace keeps the focus except around the viewer's own dialogs.
void setModale(bool on) {
    // Passes false to workspace(), and when the environment gives back no workspace the hold is
    // left as it is.
    if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
        ws->setModale(on);
}

// The analyses of the Utility menu work on one trace per channel.
bool refuseOverlapped(const ClassFileOrvano &recording, int language) {
    // Returns true only after the warning has been shown, so a caller just stops; false means the
    // recording has one trace per channel and the caller goes on.
    if (!recording.isOverlappedType())
        return false;
    Dialogs::msgBox(
        ModuleStrings::getString3(QStringLiteral("The function not is available with this file type."),
                                  QStringLiteral("La funzione non è possibile con questo tipo di file."),
                                  language),
        Dialogs::vbOKOnly | Dialogs::vbExclamation,
        ModuleStrings::getString3(QStringLiteral("Waveform"), QStringLiteral("Sismogramma"), language));
    return true;
}

// fileNames may hold several names joined by "\r\n", since openWaveformInChildForm splits them;
// files already open as workspace children are skipped there, and the children are rearranged
// afterwards.
void openInWorkspace(const QString &fileNames, const QString &workFolder, int language) {
    ModuleGrafica::openWaveformInChildForm(fileNames, workFolder, language);
    if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
        ws->arrangeChildForms(0, true);
}

} // namespace

void FormGraphic::mnuFileSalvaOrvano_Click() {
    run("mnuFileSalvaOrvano_Click", [&] {
        // A recording that was not read whole is never written back.
        if (hasRecording() && m_fileReadable)
            saveShownRecording(false);
    });
}

// exportRecording gets askToSave as a callback, so it can put the save question first, and
// setModale to release the workspace's hold around its own dialogs.
void FormGraphic::exportAs(ViewerFileCommands::ExportFormat format) {
    ViewerFileCommands::exportRecording(
        format, m_nomefile, language(), [this] { return askToSave(); }, setModale);
}

void FormGraphic::mnuFileSalvaCsv_Click() {
    run("mnuFileSalvaCsv_Click", [&] { exportAs(ViewerFileCommands::ExportFormat::Csv); });
}

void FormGraphic::mnuSaveAsSaf_Click() {
    run("mnuSaveAsSaf_Click", [&] { exportAs(ViewerFileCommands::ExportFormat::Saf); });
}

void FormGraphic::mnuFileSalvaSeg2_Click() {
    run("mnuFileSalvaSeg2_Click", [&] { exportAs(ViewerFileCommands::ExportFormat::Seg2); });
}

void FormGraphic::mnuFileSalvaSegy_Click() {
    run("mnuFileSalvaSegy_Click", [&] { exportAs(ViewerFileCommands::ExportFormat::Segy); });
}

// Saves the processed traces through the window's renderer, using the chart's scale width
// converted by Vb::clng. An empty name from saveProcessedFile means nothing was written, so
// nothing is opened; otherwise the new file opens as a workspace child.
void FormGraphic::mnuFileSalvaProcessato_Click() {
    run("mnuFileSalvaProcessato_Click", [&] {
        if (!hasRecording())
            return;
        setModale(false);
        const QString name = ModuleGrafica::saveProcessedFile(m_graphicOrvano.get(),
                                                              Vb::clng(graSample->scaleWidth()), language());
        setModale(true);
        if (!name.isEmpty())
            openInWorkspace(name, m_workFolder, language());
    });
}

// The reflected waveform is saved from the recording as loaded, with the workspace's hold released
// only while the save dialogs run.
void FormGraphic::mnuFileSaveReflected_Click() {
    run("mnuFileSaveReflected_Click", [&] {
        if (!hasRecording())
            return;
        setModale(false);
        ModuleGrafica::saveReflectedWaveform(*recording(), language());
        setModale(true);
    });
}

// The flag is cleared before the same file name is reopened and is not set again here.
void FormGraphic::mnuFileRicarica_Click() {
    run("mnuFileRicarica_Click", [&] {
        m_askToSaveOnUnload = false;
        RiapriFile(m_nomefile);
    });
}

void FormGraphic::mnuOpen_Click() {
    run("mnuOpen_Click", [&] {
        // The sweep may close this window too: keep what the rest needs.
        const QString workFolder = m_workFolder;
        const int lang = language();
        setModale(false);
        QString chosen;
        // chosen comes back empty when no file was picked.
        ModuleOrva::openFrmFileManagement(false, workFolder, chosen, lang);
        // The sweep gets the open windows, each with its file name, its workspace-child flag and a
        // closer. The closer holds a QPointer, so a window destroyed while the sweep runs counts
        // as closed (true) instead of being touched; otherwise the result of unloadWindow decides.
        // The lambda captures nothing, so it does not depend on this window surviving.
        ViewerFileCommands::closeWindowsOfVanishedFiles([] {
            std::vector<ViewerFileCommands::SweptWindow> out;
            for (FormGraphic *w : FormGraphic::openWindows()) {
                QPointer<FormGraphic> window(w);
                out.push_back({w, w->nomefile(), w->isWorkspaceChild(),
                               [window] { return !window || window->unloadWindow(); }});
            }
            return out;
        });
        // Only the locals copied above are used from here on, because this window may be gone
        // after the sweep.
        if (!chosen.isEmpty())
            openInWorkspace(chosen, workFolder, lang);
        setModale(true);
    });
}

void FormGraphic::mnuFilePrint_Click() {
    run("mnuFilePrint_Click", [&] {
        // An empty printSeismogram callback or a window without a recording makes the command do
        // nothing.
        const auto &print = ModuleGrafica::environment().printSeismogram;
        if (!print || !hasRecording())
            return;
        // Only a workspace child lets go of the workspace's hold around the dialogs.
        print(this, m_graphicOrvano.get(), m_measureToShow, language(),
              m_workspaceChild ? std::function<void(bool)>(setModale) : std::function<void(bool)>());
    });
}

void FormGraphic::mnuSetupHeader_Click() {
    run("mnuSetupHeader_Click", [&] {
        if (!hasRecording())
            return;
        setModale(false);
        const RecordingProperties::Outcome outcome = RecordingProperties::editProperties(
            *recording(), language(), RecordingProperties::setupHeaderEditor(this));
        setModale(true);
        // A reassigned recording is reopened under its new file name, and the refresh below is
        // skipped because the window reloads anyway.
        if (outcome.kind == RecordingProperties::Outcome::Reassigned) {
            RiapriFile(outcome.fileName);
            return;
        }
        // Otherwise the header may have changed, so the coordinate caption and the layout are
        // rebuilt, and the stratigraphy is recomputed only while its frame is shown.
        initializeCaptionOfCoordinateLabel(m_measureToShow);
        resizeControls();
        if (m_stratigraphyShown)
            showStratigraphy(true);
    });
}

void FormGraphic::showStratigraphy(bool recompute) {
    ModuleError::Trace t(QStringLiteral("Form - FormGraphic"), QStringLiteral("showStratigraphy"));
    if (!hasRecording())
        return;
    // recompute rebuilds m_interpretationData from the recording and interprets it again; false
    // only redraws the last result. The drawing also marks the renderer's selected point.
    if (recompute) {
        ModuleInterpretation::initializeInterpretingData(*recording(), m_interpretationData);
        ModuleInterpretation::interpretReflectionData(m_interpretationData);
    }
    ModuleInterpretation::drawStratigraphy(m_interpretationData, pctStratigraphyImage,
                                           pctStratigraphyContainer, m_graphicOrvano->SelectedPoint(),
                                           lblChannelWithVelocityInversion);
}

void FormGraphic::mnuShowStratigraphy_Click() {
    run("mnuShowStratigraphy_Click", [&] {
        if (!hasRecording())
            return;
        // The flag, the frame's visibility and the menu check move together. The stratigraphy is
        // computed before Form_Resize lays the frame out.
        m_stratigraphyShown = !m_stratigraphyShown;
        fraStratigraphy->setVisible(m_stratigraphyShown);
        mnuShowStratigraphy->setChecked(m_stratigraphyShown);
        if (m_stratigraphyShown)
            showStratigraphy(true);
        Form_Resize();
    });
}

void FormGraphic::mnuShowCommonShotGather_Click() {
    run("mnuShowCommonShotGather_Click", [&] {
        if (!hasRecording())
            return;
        const ClassFileOrvano *r = recording();
        if (refuseOverlapped(*r, language()))
            return;
        // The view is built fresh from the display defaults, not from this window's renderer. draw
        // and cutMode become booleans (nonzero means true), and blackArea is narrowed to int16_t.
        const ModuleGrafica::DisplayDefaults d = ModuleGrafica::displayDefaults();
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, d.draw != 0, d.cutMode != 0,
                                        static_cast<int16_t>(d.blackArea));
        ModuleGrafica::commandElaborateWaveform(isWorkspaceChild(), *r, view, measureToShow(), language(),
                                                this);
    });
}

void FormGraphic::mnuUtility_Click() {
    run("mnuUtility_Click", [&] {
        // Example: with reflection viewing allowed and a one-trace-per-channel recording, "simply"
        // is enabled, and "elaboration" is enabled only if the host set openZulElaboration.
        const bool zul = m_flags.letViewingOfReflection && hasRecording() && !recording()->isOverlappedType();
        mnuShowZULElaboration->setEnabled(zul &&
                                          static_cast<bool>(ModuleGrafica::environment().openZulElaboration));
        mnuShowZULSimply->setEnabled(zul);
    });
}

void FormGraphic::mnuShowZULElaboration_Click() {
    run("mnuShowZULElaboration_Click", [&] {
        const auto &open = ModuleGrafica::environment().openZulElaboration;
        if (!open || !hasRecording() || refuseOverlapped(*recording(), language()))
            return;
        setModale(false);
        // The guard restores the hold on every exit from this scope, including an exception thrown
        // by open.
        const auto keepFocus = qScopeGuard([] { setModale(true); });
        ClassOrvanoGraphic view;
        // The elaboration receives a ClassOrvanoGraphic that copies this window's renderer
        // settings.
        ModuleGraphic2::copyClassGraficaOrvano2ClassOrvanoGraphic(*m_graphicOrvano, &view);
        open(this, *recording(), view, language());
    });
}

void FormGraphic::mnuShowZULSimply_Click() {
    run("mnuShowZULSimply_Click", [&] {
        if (!hasRecording() || refuseOverlapped(*recording(), language()))
            return;
        ClassFileOrvano *shown = recording();
        // Example: a recording named "line1.orv" is written as "line1.orv.tmp" beside it.
        const QString temporary = shown->Nome() + QStringLiteral(".tmp");
        // The copy goes wherever this handler ends: done, refused or failed.
        const auto removeTemporary = qScopeGuard([temporary] { QFile::remove(temporary); });
        {
            // The copy holds the recording as shown, unsaved changes included.
            ClassFileOrvano copy;
            copy.copy(*shown);
            copy.setNome(temporary);
            // Either creating the file or writing it can fail, and both give the same
            // unwritable-file message.
            if (!copy.crea() || !copy.Scrivi()) {
                ModuleOrva::showMessageErrorOfUnwritableFile(temporary, language());
                return;
            }
        }
        {
            setModale(false);
            const auto keepFocus = qScopeGuard([] { setModale(true); });
            // openZulViewer opens the window modally, so this call returns only after the nested
            // window has ended, and the picks are read after that.
            ModuleGrafica::openZulViewer(temporary, m_workFolder, language());
        }
        // The picks saved in the nested window come back, channel by channel,
        // for the channels both recordings hold.
        ClassFileOrvano back;
        back.setNome(temporary);
        if (!back.LeggiHeader())
            return;
        // Example: 24 channels shown and 12 read back copy the picks of channels 1 to 12; channels
        // are counted from 1.
        const int channels = std::min<int>(shown->numerocanali(), back.numerocanali());
        for (int c = 1; c <= channels; ++c)
            shown->setPeak(c, back.peak(c));
    });
}

void FormGraphic::mnuModifyWaveform_Click() {
    run("mnuModifyWaveform_Click", [&] {
        if (!ViewerSwitches::kTraceEditorEnabled || !hasRecording())
            return;
        // charts owns the traces and the editor only gets raw pointers. editor is declared after
        // charts, so it is destroyed first and never holds a dangling chart.
        ClassGraphicArray charts;
        ModuleGraphic2::classFileOrvano2classGraphic(recording(), charts);
        std::vector<ClassGraphic *> traces;
        for (const auto &chart : charts)
            traces.push_back(chart.get());
        FormModifyWaveform editor(this);
        editor.initialize(traces, language());
        editor.exec();
    });
}
