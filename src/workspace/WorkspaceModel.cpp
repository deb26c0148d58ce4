/*
 * Carries out the workspace frame's decisions and passes every request to a WorkspaceHost. Load
 * and unload disable and re-enable the opener window. Activation either offers the file chooser or
 * runs the automatic acquisition series, and an ended child either brings the chooser back or
 * closes the frame. The model keeps only flags: m_choosing and m_samplingInProgress stop reactions
 * while a chooser or an acquisition is under way, and m_closing stops everything once unload has
 * begun. A series runs only while the shared acquisition counter is zero, and each step raises it
 * when the counter is set.
 */
#include "WorkspaceModel.h"

#include "ClassConfiguration.h"
#include "ModuleError.h"

namespace {

const QString kObject = QStringLiteral("Form - MDIFrmGraphic");
const QString kMain = QStringLiteral("FormMain");

// With no counter bound, the count reads as zero, so activate may still start a series.
int counterOf(const WorkspaceModel &m) {
    return m.acquisitionCounter ? *m.acquisitionCounter : 0;
}

} // namespace

void WorkspaceModel::load(WorkspaceHost &host) {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Load"));
    // Only the main window is disabled here, and it is not given the focus.
    if (sender2 == kMain)
        host.setOpenerEnabled(sender2, false, false);
    m_modale = true;
    m_samplingInProgress = false;
    m_closingByUser = false;
    m_closing = false;
    m_choosing = false;
}

void WorkspaceModel::activate(WorkspaceHost &host) {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Activate"));
    if (m_closing)
        return;
    // m_choosing keeps a second activation, while the chooser is open, from opening another
    // chooser.
    if (host.childFileNames().isEmpty() && !autoStartSampling && !m_choosing)
        openFile(host);
    // After the first step raises the counter, later activations skip this, so one reset of the
    // counter gives one series.
    if (autoStartSampling && !m_samplingInProgress && counterOf(*this) == 0)
        runSeries(host);
}

void WorkspaceModel::runSeries(WorkspaceHost &host) {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Activate"));
    // With no configuration the loop runs zero times, so the later dereference inside it is never
    // reached.
    const int n = configuration ? configuration->samplingNumber() : 0;
    QString lastName;
    for (int i = 1; i <= n; ++i) {
        m_samplingInProgress = true;
        m_modale = false;
        SeriesAcquisition request;
        request.configuration = configuration;
        request.workFolder = workFolder;
        request.language = language;
        // Only the first step asks for a file name; later steps are given the previous successful
        // recording.
        request.askFileName = i == 1;
        request.index = static_cast<int16_t>(i);
        request.count = static_cast<int16_t>(configuration->samplingNumber());
        request.previousFileName = lastName;
        QString newName;
        const int32_t code = host.acquire(request, newName);
        if (acquisitionCounter)
            *acquisitionCounter = static_cast<int16_t>(*acquisitionCounter + 1);
        m_modale = true;
        m_samplingInProgress = false;
        // Codes 1 to 6 end the whole series; the frame then closes only if no child window is
        // open.
        if (code >= 1 && code <= 6)
            break;
        if (code != 0)
            continue; // 7, 9 and any other code: this step is used up, nothing shown
        lastName = newName;
        host.openChildren(newName, workFolder, language);
        // Only the newest recording stays: close the others one at a time, the
        // list shrinking as they go.
        for (;;) {
            QString other;
            for (const QString &name : host.childFileNames())
                if (name != newName) {
                    other = name;
                    break;
                }
            if (other.isNull())
                break;
            const int before = static_cast<int>(host.childFileNames().size());
            host.closeChild(other);
            if (host.childFileNames().size() >= before)
                break; // refused (Cancel in its save question): leave it
        }
        // The first step tiles vertically and remembers mode 2; later steps pass true, so they
        // reuse whatever mode was last remembered.
        arrangeChildForms(host, i == 1 ? 2 : 0, i != 1);
        // An unload during this step's host calls sets m_closing; the series then stops without
        // closing the frame itself.
        if (m_closing)
            return;
    }
    if (host.childFileNames().isEmpty())
        host.closeFrame();
}

void WorkspaceModel::openFile(WorkspaceHost &host) {
    ModuleError::Trace t(kObject, QStringLiteral("openFile"));
    m_choosing = true;
    m_modale = false;
    const QString chosen = host.chooseFiles(workFolder, language);
    m_modale = true;
    m_choosing = false;
    if (!chosen.isEmpty()) {
        host.openChildren(chosen, workFolder, language);
        arrangeChildForms(host, 0, true);
    } else {
        // An empty result (the chooser cancelled) closes the frame.
        host.closeFrame();
    }
}

void WorkspaceModel::queryUnload(bool byUser) {
    // Stays set until the next load clears it; checkForAutomaticFileOpening then closes the frame
    // instead of offering the chooser.
    if (byUser)
        m_closingByUser = true;
}

void WorkspaceModel::unload(WorkspaceHost &host) {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Unload"));
    // Set first, so that activate and checkForAutomaticFileOpening ignore anything that arrives
    // afterwards.
    m_closing = true;
    if (sender2 == kMain) {
        // Cleared so that the next activation runs no series unless an opener sets it again.
        autoStartSampling = false;
        host.setOpenerEnabled(sender2, true, true);
    } else if (sender2 == QStringLiteral("FormDownhole")) {
        host.setOpenerEnabled(sender2, true, true);
    }
}

void WorkspaceModel::arrangeChildForms(WorkspaceHost &host, int arrangementMode, bool withLastMode) {
    ModuleError::Trace t(kObject, QStringLiteral("arrangeChildForms"));
    // For example, (2, false) stores and applies 2, and a later (0, true) applies 2 again while
    // ignoring the 0.
    if (!withLastMode)
        m_lastArrangementMode = arrangementMode;
    host.arrange(m_lastArrangementMode);
}

void WorkspaceModel::checkForAutomaticFileOpening(WorkspaceHost &host) {
    ModuleError::Trace t(kObject, QStringLiteral("checkForAutomaticFileOpening"));
    // A frame that is already closing, or whose series is still running (it
    // closes the older children itself), is not asked for anything.
    if (m_closing || m_samplingInProgress || m_choosing)
        return;
    if (!host.childFileNames().isEmpty())
        return;
    // With no children left, a close by the user, an opener other than the main window, or
    // automatic mode closes the frame; otherwise the chooser is offered again.
    if (m_closingByUser || sender2 != kMain || autoStartSampling)
        host.closeFrame();
    else
        openFile(host);
}
