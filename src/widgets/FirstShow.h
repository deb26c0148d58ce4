#pragma once
// The first showing of a window that runs a step of its own: its load runs once,
// as it is first shown, and its step runs once, after the window has been
// painted, from the window's own event handling (so that a modal show has
// started its loop and the user sees the window while the step runs).

#include <functional>

class QWidget;

class FirstShow {
public:
    // Called from the window's show event: the first time, runs load at once
    // and step once the window is on screen; later shows run nothing.
    void shown(QWidget *window, const std::function<void()> &load, std::function<void()> step);
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
    bool m_stepQueued = false;
};
