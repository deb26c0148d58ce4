#pragma once
// Where a new window opens: centred over the window it belongs to, or centred
// on the screen, and in either case wholly on the screen. A place that would
// leave part of the window off the screen (an owner near an edge, a window
// taller than the room below its owner) moves the window just enough to bring
// it inside; a window larger than the screen keeps its top-left corner on the
// screen's, so that its title bar and its first controls stay reachable.
//
// The window is placed when it is shown, at the size it is shown with, and
// placed again once the window manager has framed it, so that the frame's
// title bar and borders are inside the screen too. Until then the frame is
// estimated from the last window framed in this run.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowPlacement {

// The outer rectangle (frame included) of a window of outer size `frame`
// centred on `reference` and then moved inside `screen`.
QRect placedFrame(const QSize &frame, const QRect &reference, const QRect &screen);
// Moves an outer rectangle inside `screen`, unchanged when it lies there.
QRect insideScreen(const QRect &frame, const QRect &screen);

// The frame the window manager put around the window; empty until it has one
// (and while the window system still reports a frame that cannot be one, as
// it may in the middle of framing a new window).
QMargins frameMargins(const QWidget *window);
// The frame a window not framed yet will most likely get: the last one seen
// in this run, else a title bar of the style's height.
QMargins estimatedFrame(const QWidget *window);
// The outer rectangle of a window as the window system has it now. A
// widget's own frameGeometry() keeps the frame it last heard of, which is none
// when it was asked before the window manager framed the window and nothing
// has moved the window since; the native window asks for its frame afresh.
QRect outerFrame(const QWidget *window);

// Opens the window centred over its owner's frame (on the owner's screen), or
// centred on the screen when it has no owner, wholly on the screen. The
// place is taken each time the window is shown; the user moves it freely
// afterwards.
void centreOnOwner(QWidget *window, QWidget *owner);
void centreOnScreen(QWidget *window);
// Leaves the window where the window system puts it, but wholly on the
// screen: a window that would open partly off the screen is moved inside.
void keepOnScreen(QWidget *window);

// Keeps the window above `owner` (the window it disabled while the user works
// in it) however the owner is raised, as the window manager keeps a dialog
// above its owner; a null owner releases it.
void stayAbove(QWidget *window, QWidget *owner);

} // namespace WindowPlacement
