/*
 * Opens recording windows and connects them to the host program through a single Environment of
 * optional callbacks. Each entry point first checks that its callback is set and otherwise does
 * nothing or falls back to defaults. Windows open either stand-alone, optionally modal through a
 * local event loop, or as workspace children, one per file not already shown. Channel errors are
 * reported as tooltips or message boxes, with the icon chosen from the channel's state.
 */
#include "ModuleGrafica.h"

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "DialogService.h"
#include "FormGraphic.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "ViewerWorkspace.h"
#include "WindowOwner.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace ModuleGrafica {

namespace {

const QString kObject = QStringLiteral("Module - ModuleGrafica");

// Places a new stand-alone window over the middle of the window it opens from.
void centreOnOwner(QWidget *window) {
    QWidget *owner = WindowOwner::current();
    if (!owner || owner == window)
        return;
    WindowPlacement::centreOnOwner(window, owner);
}

} // namespace

Environment &environment() {
    // Created on first use and shared by every caller; the host fills in its callbacks.
    static Environment e;
    return e;
}

DisplayDefaults displayDefaults() {
    // Without a displayDefaults callback, a default-constructed DisplayDefaults is used.
    return environment().displayDefaults ? environment().displayDefaults() : DisplayDefaults{};
}

ViewerWorkspace *workspace(bool load) {
    return environment().workspace ? environment().workspace(load) : nullptr;
}

void commandElaborateWaveform(bool isMdiChild, const ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                              int measureToShow, int language, QWidget *parent) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleGrafica"),
                         QStringLiteral("commandElaborateWaveform"));
    if (!environment().openElaboration)
        return;
    // The workspace's hold is released only for a workspace child. The elaboration receives a
    // copy, so it never changes the caller's recording.
    ViewerWorkspace *frame = isMdiChild ? workspace(false) : nullptr;
    if (frame)
        frame->setModale(false);
    ClassFileOrvano copy;
    copy.copy(recording);
    environment().openElaboration(parent, copy, view, measureToShow, language);
    if (frame)
        frame->setModale(true);
}

void openZulViewer(const QString &fileName, const QString &workFolder, int language) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleGrafica"), QStringLiteral("openZulViewer"));
    // Opens modally with reflection computed and the print, save-reflected, pick and stratigraphy
    // menus shown. Picks are visible when showPick is nonzero.
    openWaveformInNormalForm(fileName, true, 0, false, true, false, displayDefaults().showPick != 0, true,
                             true, true, true, workFolder, std::nullopt, language, false);
}

ClassGraficaOrvano::GlobalParameters globalParameters(const DisplayDefaults &d, int pickViewing) {
    ClassGraficaOrvano::GlobalParameters p;
    p.channelZoom = d.draw;
    p.blackArea = d.blackArea;
    p.labelViewing = d.showLabel;
    p.channelsOnXAxis = d.channelsOnXAxis;
    p.cutMode = d.cutMode;
    p.pickViewing = pickViewing;
    return p;
}

// Returns the renderer's horizontal channel. For a modal window that is read after the window
// ends; otherwise it is the value set at the start, and the shared renderer stays alive because
// the window holds it too.
int openWaveformInNormalForm(const QString &fileName, bool isModal, int horizontalChannel,
                             bool showCursorShape, bool computeReflection, bool computeHorizontalChannel,
                             bool pickViewing, bool showMenuFilePrint, bool showMenuFileSaveReflected,
                             bool showMenuViewPick, bool showMenuShowStratigraphy, const QString &workFolder,
                             const std::optional<std::vector<int>> &channelsForQvTest, int language,
                             bool showMenuHeaderSetup) {
    ModuleError::Trace trace(kObject, QStringLiteral("openWaveformInNormalForm"));
    auto renderer = std::make_shared<ClassGraficaOrvano>();
    renderer->initializeGlobalParameters(globalParameters(displayDefaults(), pickViewing ? 1 : 0));
    renderer->setHorizontalChannelSelected(horizontalChannel);
    renderer->setLingua(language);

    ViewerFlags flags;
    flags.showMenuFilePrint = showMenuFilePrint;
    flags.showCursorShape = showCursorShape;
    flags.computeReflection = computeReflection;
    flags.computeHorizontalChannel = computeHorizontalChannel;
    flags.showMenuFileSaveReflected = showMenuFileSaveReflected;
    flags.showMenuHeaderSetup = showMenuHeaderSetup;
    flags.showMenuViewPick = showMenuViewPick;
    flags.showMenuShowStratigraphy = showMenuShowStratigraphy;

    QPointer<FormGraphic> window = new FormGraphic();
    window->initialize(language, renderer, workFolder, flags, fileName, channelsForQvTest, isModal);
    centreOnOwner(window);
    // The loop runs only if the window is still there and not unloaded, because a window that
    // ended during initialize or show has already sent the signal that would stop the loop.
    if (isModal) {
        // The opener waits here, the events still flowing, until the window ends.
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        QObject::connect(window, &FormGraphic::unloaded, &loop, &QEventLoop::quit);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        if (window && !window->isUnloaded())
            loop.exec();
    } else {
        window->show();
    }
    return renderer->horizontalChannelSelected();
}

QList<FormGraphic *> openWaveformInChildForm(const QString &fileNames, const QString &workFolder,
                                             int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("openWaveformInChildForm"));
    QList<FormGraphic *> opened;
    // Example: "a.orv\r\nb.orv\r\n" gives "a.orv", "b.orv" and an empty trailing name, which is
    // skipped.
    const QStringList names = fileNames.split(QStringLiteral("\r\n"));
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        bool shown = false;
        // A file already open as a workspace child, compared with isSamePath, is not opened a
        // second time.
        for (FormGraphic *w : FormGraphic::openWindows())
            if (w->isWorkspaceChild() && ModuleOrva::isSamePath(w->nomefile(), name))
                shown = true;
        if (shown)
            continue;
        auto renderer = std::make_shared<ClassGraficaOrvano>();
        renderer->initializeGlobalParameters(globalParameters(displayDefaults(), displayDefaults().showPick));
        renderer->setLingua(language);
        auto *window = new childFormGraphic();
        window->initialize(language, std::move(renderer), workFolder, ViewerFlags::workspaceChild(), name,
                           std::nullopt, false);
        // workspace(true) may load the workspace; with none available, the window opens
        // stand-alone. Only windows opened by this call are returned.
        if (ViewerWorkspace *ws = workspace(true))
            ws->showChildForm(window);
        else
            window->show();
        opened.append(window);
    }
    return opened;
}

void showChannelErrorToolTip(const ClassGraficaOrvano *renderer, PictureBox *picture, double x, double y,
                             int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("showChannelErrorToolTip"));
    if (!renderer || !picture || !renderer->fileOrvano())
        return;
    // Channel 0 means no channel lies under the point, and then the tooltip keeps its previous
    // text.
    const int channel = renderer->calcChannelNumber(picture, static_cast<float>(x), static_cast<float>(y));
    if (channel == 0)
        return;
    picture->setToolTip(
        ModuleGraphic2::getErrorToolTipText(channel, static_cast<int16_t>(language), renderer->fileOrvano()));
}

void showChannelErrorMessage(const ClassFileOrvano *recording, int channel, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("showChannelErrorMessage"));
    // Only channels 1..numerocanali are reported.
    if (!recording || channel < 1 || channel > recording->numerocanali())
        return;
    const auto c = static_cast<int16_t>(channel);
    const QString text =
        ModuleGraphic2::getChannelErrorMessage2(recording, channel, static_cast<int16_t>(language), true);
    // A disabled channel keeps the information icon; for an enabled channel a critical error wins
    // over a warning.
    int icon = Dialogs::vbInformation;
    if (recording->abilitato(c)) {
        if (recording->hasCriticalErrorChannel(c))
            icon = Dialogs::vbCritical;
        else if (recording->hasWarningErrorChannel(c))
            icon = Dialogs::vbExclamation;
    }
    Dialogs::msgBox(text, Dialogs::vbOKOnly | icon,
                    ModuleStrings::getChannelString(channel, language, true, true));
}

} // namespace ModuleGrafica
