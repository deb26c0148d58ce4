// The main job from the user's side: a recording opens in the viewer as the
// file manager opens it, the user selects a channel and moves its pick with
// the keyboard, closes the window saving the change, and the pick is in the
// file when it is opened again.

#include "ViewerTestSupport.h"

#include "ClassStatusBar.h"
#include "OverlayLine.h"

#include <QTest>

using namespace viewertest;

namespace {
class ViewerEndToEnd : public ViewerFixture {};
} // namespace

TEST_F(ViewerEndToEnd, AKeyboardPickIsSavedAndFoundAgain) {
    const QString file = write(QStringLiteral("2014-03-05_14-07-09_02000_00050_006_Acquis.orv"));
    auto original = readBack(file);

    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(w->graSample->hasFocus());

    // Right twice: channel 3. Down three times moves the pick three samples
    // later, Page Down one millisecond more (2 samples at 2000 sps).
    QTest::keyClick(w->graSample, Qt::Key_Right);
    QTest::keyClick(w->graSample, Qt::Key_Right);
    EXPECT_EQ(w->renderer()->SelectedPoint(), 3);
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(w->graSample, Qt::Key_Down);
    QTest::keyClick(w->graSample, Qt::Key_PageDown);
    EXPECT_EQ(w->recording()->peak(3).trimmed(), QStringLiteral("5"));
    EXPECT_EQ(w->sbrCanale->panelText(1), QStringLiteral("Channel:3"));
    EXPECT_EQ(w->sbrCanale->panelText(2), QStringLiteral("Pick: 2.50 ms"));
    EXPECT_TRUE(w->LinePrimoArrivo[3]->isVisible());

    // Esc closes; the header question is answered Yes.
    dialogs.answerMessage(Dialogs::vbYes);
    QTest::keyClick(w->graSample, Qt::Key_Escape);
    settle();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The header is changed.\r\nDo you want save it?"));
    EXPECT_TRUE(FormGraphic::openWindows().isEmpty());

    // The recording reader finds the pick and nothing else changed.
    auto back = readBack(file);
    EXPECT_EQ(back->peak(3).trimmed(), QStringLiteral("5"));
    original->setPeak(3, back->peak(3));
    EXPECT_EQ(back->header(), original->header());
    EXPECT_EQ(back->campioni(), original->campioni());

    // Opened again, the viewer shows it.
    FormGraphic *again = openChild(file);
    ASSERT_NE(again, nullptr);
    again->renderer()->setSelectedPoint(3);
    EXPECT_EQ(again->sbrCanale->panelText(2), QStringLiteral("Pick: 2.50 ms"));
    const OverlayLine *line = again->LinePrimoArrivo[3].get();
    EXPECT_TRUE(line->isVisible());
    EXPECT_NEAR(line->y1(), again->graSample->scaleHeight() * 5 / 999.0, 1.0);
}
