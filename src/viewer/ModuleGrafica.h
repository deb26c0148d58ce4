#pragma once
// How the tools of the program show a recording file in a seismogram viewer
// window, and the messages the viewer shares with other windows.
//
// Entry points:
//  - openWaveformInChildForm(fileNames, workFolder, language): opens each file
//    of a CR LF separated list in a workspace child window (childFormGraphic)
//    with every menu; a file that a child window already shows (same canonical
//    path, compared case-sensitively) is not opened twice. This is how the file
//    manager, the workspace and the viewer's own commands open recordings.
//  - openWaveformInNormalForm(...): one recording in a stand-alone window
//    (FormGraphic), modal or not, with the menus the calling tool chooses; the
//    result is the horizontal channel chosen in it (downhole tools).
//
// The program-wide state the viewer reads lives above it, in the application:
// the application registers it in environment() at start (display defaults,
// the display-setup dialog, the workspace frame). Unregistered, the display
// defaults are the program's defaults and child windows open on their own.

#include "ClassGraficaOrvano.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ClassFileOrvano;
class ClassOrvanoGraphic;
class FormGraphic;
class PictureBox;
class QWidget;
class ViewerWorkspace;

namespace ModuleGrafica {

// The display defaults of the main settings file (the values of a new renderer).
struct DisplayDefaults {
    int window = 1;              // "Window": 0 normal, 1 maximised
    int draw = 1;                // "Draw": 1 trace maximum, otherwise global maximum
    int blackArea = 1;           // "Black area": 0 none, 1 positive, -1 negative fill
    int showLabel = 1;           // "Show label"
    bool channelsOnXAxis = true; // "Canali su asse X"
    int cutMode = 1;             // "Cut mode"
    int showPick = 1;            // "Show pick"
};

struct Environment {
    // The program-wide display defaults as they stand now.
    std::function<DisplayDefaults()> displayDefaults;
    // The display-setup dialog, shown modally over `parent`.
    std::function<void(QWidget *parent, int language)> showGraphicSetup;
    // The workspace frame; with `load` it is created and shown when it is not
    // open yet. Null when there is none.
    std::function<ViewerWorkspace *(bool load)> workspace;
    // The reflection processing window, shown modally over `parent` on the
    // recording with the view model to start from (a new report first). Null
    // until the program installs it: the command then does nothing.
    std::function<void(QWidget *parent, ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                       int measureToShow, int language)>
        openElaboration;
    // "Show ZUL elaboration": the single-recording velocity analysis, shown
    // modally over `parent` on the viewer's own recording with a view model
    // copied from the viewer's view; the program renews the report first. Null
    // until the program installs it: the entry then stays disabled.
    std::function<void(QWidget *parent, ClassFileOrvano &recording, ClassOrvanoGraphic &view, int language)>
        openZulElaboration;
    // The print command's road: printer and survey-data dialogs, then the
    // printed page of the renderer's recording; measure is what the distance
    // labels show. setModale is empty for a stand-alone window. Without it the
    // viewer's Print entry stays disabled.
    std::function<void(QWidget *owner, ClassGraficaOrvano *renderer, int measure, int language,
                       const std::function<void(bool)> &setModale)>
        printSeismogram;
};
Environment &environment();

DisplayDefaults displayDefaults();
ViewerWorkspace *workspace(bool load);

// The renderer's starting display state from the defaults and a pick display.
ClassGraficaOrvano::GlobalParameters globalParameters(const DisplayDefaults &defaults, int pickViewing);

// "Show elaboration window": the processing window, modal, on a copy of the
// recording (the viewer's own stays as it is), with the workspace's keep-focus
// flag cleared meanwhile for a workspace child.
void commandElaborateWaveform(bool isMdiChild, const ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                              int measureToShow, int language, QWidget *parent = nullptr);

// "Show ZUL": the nested stand-alone viewer on a recording file, modal, with
// the energy weighting applied at loading and the menus that command gives it
// (print, "... Reflected", picks, stratigraphy; no header set-up, no reopening
// or saving under another name, no ZUL entries). Returns when it closes.
void openZulViewer(const QString &fileName, const QString &workFolder, int language);

// ---- Opening --------------------------------------------------------------------

// Opens one recording in a stand-alone viewer window; see the file comment.
// channelsForQvTest: the channels of the QV check, or none for the default mask.
// Returns the renderer's horizontal channel when the show call returns: the
// channel chosen at closing for a modal window, the value right after loading
// for a modeless one.
int openWaveformInNormalForm(const QString &fileName, bool isModal, int horizontalChannel,
                             bool showCursorShape, bool computeReflection, bool computeHorizontalChannel,
                             bool pickViewing, bool showMenuFilePrint, bool showMenuFileSaveReflected,
                             bool showMenuViewPick, bool showMenuShowStratigraphy, const QString &workFolder,
                             const std::optional<std::vector<int>> &channelsForQvTest, int language,
                             bool showMenuHeaderSetup);

// Opens the files of the list (full names separated by CR LF; empty names are
// skipped) in workspace child windows; returns the windows opened.
QList<FormGraphic *> openWaveformInChildForm(const QString &fileNames, const QString &workFolder,
                                             int language);

// ---- Messages ---------------------------------------------------------------------

// The tooltip of the channel-error strip at a point: channel name and heading.
void showChannelErrorToolTip(const ClassGraficaOrvano *renderer, PictureBox *picture, double x, double y,
                             int language);
// A box with the detailed error text of a channel, titled with its name.
void showChannelErrorMessage(const ClassFileOrvano *recording, int channel, int language);

} // namespace ModuleGrafica
