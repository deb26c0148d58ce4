// The ZUL analysis window under a real window manager, in both languages,
// opened through the viewer's hook as "Show ZUL elaboration" opens it: framed
// on the screen, its title and every caption whole (the filter frame, the
// tallest, shown; the narrow views' readouts of the channel under the mouse
// filled in), a screenshot of each; Escape on an unchanged chain closes it at
// once.
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FlexGrid.h"
#include "FormZUL.h"
#include "ModuleGrafica.h"
#include "PictureBox.h"
#include "UserSismogram.h"
#include "WindowChecks.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace desktop {
namespace {

// Each column title of the grid lies whole in the grid's inside, and fits its
// section, as the grid is scrolled now.
void expectTitlesWhole(FlexGrid *grid, const QString &name) {
    const QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics fm(header->font());
    for (int c = 0; c < grid->cols(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        const QString title = grid->textMatrix(0, c);
        const int left = header->sectionViewportPosition(c), size = header->sectionSize(c);
        EXPECT_GE(left, 0) << name.toStdString() << ": \"" << title.toStdString() << "\" scrolled off by "
                           << -left;
        EXPECT_LE(left + size, header->viewport()->width())
            << name.toStdString() << ": " << title.toStdString();
        EXPECT_LE(fm.horizontalAdvance(title) + grid->titleTextMargin(), size)
            << name.toStdString() << ": " << title.toStdString();
    }
}

TEST_F(DesktopTest, ZulAnalysisWindowInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        ASSERT_TRUE(static_cast<bool>(ModuleGrafica::environment().openZulElaboration));
        auto shot = smallRecording(SmallRecording::Shot, 6);
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, true, false, 1);
        bool checked = false;
        onNextModal([&](QWidget *modal) {
            auto *z = qobject_cast<FormZUL *>(modal);
            ASSERT_NE(z, nullptr);
            z->cmdFilters->click();
            // The pointer over channel 3 of each view fills its readouts in.
            for (UserSismogram *view :
                 {z->UserSismogramOriginal, z->UserSismogramZULPositive, z->UserSismogramZULNegative}) {
                if (!view->isVisible())
                    continue;
                PictureBox *traces = view->tracePicture();
                ASSERT_TRUE(waitUntil([&] {
                    QTest::mouseMove(traces, QPoint(traces->width() * 5 / 12, traces->height() / 2));
                    return !view->channelStatusBar()->panelText(1).isEmpty() &&
                           !view->geometryStatusBar()->panelText(1).isEmpty();
                })) << "no readouts";
            }
            checkWindow(z, inLanguage(QStringLiteral("zul-analysis"), language));
            // Picks enough to bring the grid's scroll bar, the last one current:
            // the titles of the picks and of the applied functions stay whole.
            z->cmdPicks->click();
            for (int k = 1; k <= 9; ++k) {
                z->txtTime->setText(QString::number(40 * k));
                z->txtVelocity->setText(QString::number(1000 + 100 * k));
                z->cmdAddPick->click();
            }
            z->grdPicks->setCurrentCell(z->grdPicks->rowCount() - 1, 1);
            z->grdPicks->scrollTo(z->grdPicks->model()->index(z->grdPicks->rowCount() - 1, 1));
            QApplication::processEvents();
            EXPECT_GE(z->grdPicks->rowCount(), 9);
            expectTitlesWhole(z->grdPicks, QStringLiteral("picks"));
            expectTitlesWhole(z->grdHistory, QStringLiteral("history"));
            screenshot(z, inLanguage(QStringLiteral("zul-analysis-picks"), language));
            EXPECT_EQ(z->windowTitle(), QStringLiteral("ZUL"));
            EXPECT_EQ(z->cmdDepth->text(),
                      language == 1 ? QStringLiteral("Converti in profondità") : QStringLiteral("Depth"));
            checked = true;
            QTest::keyClick(z, Qt::Key_Escape);
        });
        ModuleGrafica::environment().openZulElaboration(w, *shot, view, language);
        EXPECT_TRUE(checked);
        stop(w);
    }
}

} // namespace
} // namespace desktop
