/*
 * Keeps the designed window and client sizes, tells the window which size to snap back to, and
 * forwards client-area changes to ClassControls in twips.
 */
#include "MainWindowLayout.h"

#include "ClassControl.h"

#include <algorithm>

namespace {
constexpr int kTwips = 15;
}

MainWindowLayout::MainWindowLayout(QSize designedWindow, QSize designedClient)
    : m_window(designedWindow), m_client(designedClient) {
    m_controls.setParentFormDimensions(designedClient.width() * kTwips, designedClient.height() * kTwips);
}

void MainWindowLayout::addGrowing(QWidget *control) {
    m_controls.add2(control, 0, 1, 0, 1);
}

void MainWindowLayout::addGrowing(std::shared_ptr<ControlGeometry> control) {
    m_controls.add2(std::move(control), 0, 1, 0, 1);
}

std::optional<QSize> MainWindowLayout::snappedSize(Shown shown, QSize window) const {
    if (shown != Shown::Normal)
        return std::nullopt;
    // With a designed size of 640 by 480, a window resized to 800 by 500 snaps to 640 by 500.
    const QSize snapped(m_window.width(), std::max(window.height(), m_window.height()));
    if (snapped == window)
        return std::nullopt;
    return snapped;
}

void MainWindowLayout::clientResized(Shown shown, QSize client) {
    if (shown == Shown::Minimized)
        return;
    // The area is never smaller than designed, and it is converted at 15 twips per pixel.
    const QSize room = client.expandedTo(m_client);
    m_controls.resize2(room.width() * kTwips, room.height() * kTwips);
}
