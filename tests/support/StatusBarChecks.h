#pragma once
// What a status bar of the graphic windows shows, as a user reads it: every
// shown panel inside the bar, and each panel's text whole in it.

#include "ClassStatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <gtest/gtest.h>

namespace testsupport {

// Every shown panel of the bar lies inside it, its text fits inside its frame
// and indent in the font it is painted in, without an ellipsis; the panels
// numbered in `valued` (from 1) show something: a value shortened to nothing
// is no readout.
inline void expectPanelsWholeInside(StatusBarControl *bar, const QList<int> &valued, const QString &name) {
    ASSERT_NE(bar, nullptr) << name.toStdString();
    // As the bar lays its panels out before it paints.
    if (QLayout *layout = bar->layout())
        layout->activate();
    const QList<QLabel *> panels = bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), bar->panelCount()) << name.toStdString();
    for (int i = 1; i <= bar->panelCount(); ++i) {
        if (!bar->panelVisible(i))
            continue;
        const QLabel *panel = panels[i - 1];
        const QString text = panel->text();
        const std::string where =
            name.toStdString() + ", panel " + std::to_string(i) + " \"" + text.toStdString() + "\"";
        const QRect at = panel->geometry();
        EXPECT_TRUE(bar->rect().contains(at)) << where << " at " << at.x() << ".." << at.x() + at.width()
                                              << " in a bar " << bar->width() << " wide";
        EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains(QStringLiteral("...")))
            << where << " is shortened";
        // The text starts at the frame and indent and must end inside the frame.
        const int room = panel->contentsRect().width() - std::max(0, panel->indent());
        EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(text), room)
            << where << ": " << room << " pixels of room";
        if (valued.contains(i))
            EXPECT_FALSE(text.trimmed().isEmpty()) << where << " shows nothing";
    }
}

} // namespace testsupport
