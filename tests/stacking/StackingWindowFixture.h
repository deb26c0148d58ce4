#pragma once
// Set-up of the stacking window tests: the fixture of the stacking tests, a
// window of the test's own (not the program's one), a view model prepared as
// the callers prepare it, and helpers that drive the window as a user would.

#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassOrvanoGraphic.h"
#include "ClassSystem.h"
#include "FlexGrid.h"
#include "FrmStacking.h"
#include "PictureBox.h"
#include "StackingFixture.h"
#include "StackingView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

class StackingWindowFixture : public StackingFixture {
protected:
    void SetUp() override {
        StackingFixture::SetUp();
        graphic.initializeGlobalParameters(true, true, true, false, 0);
        window.setPopupPresenter([this](QMenu *menu) {
            popupEntries.clear();
            for (QAction *a : menu->actions())
                if (a->isVisible() && !a->isSeparator())
                    popupEntries << a->text();
            if (popupChoice)
                popupChoice->trigger();
        });
    }
    void TearDown() override {
        FrmStacking::hooks() = {};
        if (window.isVisible()) {
            dialogs.answerMessage(Dialogs::vbNo);
            window.close();
        }
        StackingFixture::TearDown();
    }

    // Opens the window as the file manager does (no link) or as the main
    // window does (with one), and shows it.
    void open(const QStringList &files, bool withLink = false, int16_t language = 0) {
        window.initialize(&graphic, home.path(), withLink ? &configuration : nullptr,
                          withLink ? &system : nullptr, withLink ? &communication : nullptr,
                          files.join(QStringLiteral("\r\n")), true, language);
        window.show();
        QApplication::processEvents();
    }

    // A recording of `channels` channels of `samples` samples (100 per second),
    // channel c ramping with slope c and offset `shift`.
    QString recording(const QString &name, int channels, int samples = 100, int shift = 0) {
        std::vector<std::vector<int32_t>> values(static_cast<size_t>(channels));
        for (int c = 1; c <= channels; ++c)
            for (int j = 0; j < samples; ++j)
                values[static_cast<size_t>(c - 1)].push_back((j % 20 - 10) * c * 100 + shift);
        Shape shape;
        shape.sps = 100;
        return write(name, values, shape);
    }

    QString cell(int row, int column) const { return window.grdStackingFiles->textMatrix(row, column); }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 1; r < window.grdStackingFiles->rows(); ++r)
            out << cell(r, c);
        return out;
    }
    // The recordings of the list as the file column gives them: each row shows
    // the file's name and the whole path under the pointer.
    QStringList listedFiles() const {
        QStringList out;
        for (int r = 1; r < window.grdStackingFiles->rows(); ++r) {
            const QString path = window.grdStackingFiles->cellToolTip(r, 0);
            EXPECT_EQ(cell(r, 0), QFileInfo(path).fileName()) << "row " << r;
            out << QDir::fromNativeSeparators(path);
        }
        return out;
    }
    // A click on a cell of the file grid, then a double click on it.
    void doubleClickCell(int row, int col) {
        FlexGrid *g = window.grdStackingFiles;
        const QPoint at = g->visualRect(g->model()->index(row - 1, col)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    // Chooses a popup entry at a point of a view's trace picture.
    void popupAt(StackingView *view, QPoint at, QAction *choice) {
        popupChoice = choice;
        QTest::mouseClick(view->pctSample, Qt::RightButton, {}, at);
        popupChoice = nullptr;
    }
    // The middle of channel c's band in the "Original" picture (channels on X).
    QPoint channelPoint(int c, int n, int y = 10) const {
        const int width = window.viewOriginal()->pctSample->width();
        return QPoint(static_cast<int>((c - 0.5) * width / n), y);
    }

    ClassOrvanoGraphic graphic;
    ClassConfiguration configuration;
    ClassSystem system;
    ClassCommunication communication;
    FrmStacking window;
    QStringList popupEntries;
    QAction *popupChoice = nullptr;
};
