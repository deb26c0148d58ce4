#pragma once
// How the main window follows its size. In the normal state the window keeps
// its designed width and never goes under its designed height; the controls
// that grow ("Channel Setup" and the channel grid) keep their left and top
// edges and take what the client area has beyond its designed size. The
// client area is the room the window really gives its controls, below the
// menu bar (and above a status bar, were there one): measured there, the
// growing controls end inside it whatever the bars take, and in whichever
// order the window manager reports a new size and a new state (a restore
// after a maximise may give the normal size while the window still counts as
// maximised, or the normal state with the maximised size).
//
// Sizes are in pixels; the re-layout itself is ClassControls' (in twips).

#include "ClassControls.h"

#include <QSize>
#include <memory>
#include <optional>

class ControlGeometry;
class QWidget;

class MainWindowLayout {
public:
    enum class Shown { Normal, Minimized, Maximized };

    // The designed sizes: the window's, menu bar included, and its client area's.
    MainWindowLayout(QSize designedWindow, QSize designedClient);

    // A control that keeps its left and top edges and grows with the client
    // area, registered at the rectangle it has now (its designed one).
    void addGrowing(QWidget *control);
    void addGrowing(std::shared_ptr<ControlGeometry> control);

    // The size a window resized to `window` goes back to; none when it keeps
    // that size. A minimized or maximized window keeps any size; a normal one
    // keeps the designed width and at least the designed height.
    std::optional<QSize> snappedSize(Shown shown, QSize window) const;

    // Lays the growing controls out for the client area the window has now. A
    // client area smaller than designed (never, while its minimum size holds)
    // gives the designed layout; a minimized window is left as it is.
    void clientResized(Shown shown, QSize client);

private:
    QSize m_window;
    QSize m_client;
    ClassControls m_controls;
};
