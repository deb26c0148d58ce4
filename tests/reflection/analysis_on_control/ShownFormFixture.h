#pragma once
// What the tests of the processing window's two forms share: the form shown
// over a gather the test makes, once its processed section is drawn, and
// closed at the end with an empty function list, so that it asks nothing.

#include "../analysis/AnalysisFixture.h"

#include "FormGraphicDoubleOrvano2.h"
#include "FrmGraphicDoubleOrvano.h"
#include "PictureBox.h"
#include "UserSismogram.h"

#include <QTest>
#include <memory>

// Pixels of the picture that are not its white background (every other row
// and column: enough to tell a drawn picture from a blank one).
inline int inkIn(const PictureBox *p) {
    const QImage &img = p->image();
    int n = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                ++n;
    return n;
}

// Where each form draws the processed section.
inline PictureBox *processedSection(FrmGraphicDoubleOrvano &w) {
    return w.pctSampleProcessed;
}
inline PictureBox *processedSection(FormGraphicDoubleOrvano2 &w) {
    return w.UserSismogramProcessed->tracePicture();
}

// Where each form draws the section as given.
inline PictureBox *originalSection(FrmGraphicDoubleOrvano &w) {
    return w.pctSampleOriginal;
}
inline PictureBox *originalSection(FormGraphicDoubleOrvano2 &w) {
    return w.UserSismogramOriginal->tracePicture();
}

template <class Window> class ShownForm : public AnalysisFixture {
protected:
    // `make(gather, view)` builds the form over the gather the fixture makes
    // from `g` and a view of its own.
    template <class Make> Window &showForm(const Gather &g, Make make) {
        gather = makeGather(g, home.file(QStringLiteral("gather.orv")));
        view = std::make_unique<ClassOrvanoGraphic>();
        view->initializeGlobalParameters(true, true, true, false, 0);
        window = make(gather.get(), view.get());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return inkIn(processedSection(*window)) > 0; }, 20000));
        return *window;
    }
    void TearDown() override {
        if (window) {
            window->model()->newFunctionsList();
            window->close();
            window.reset();
        }
        AnalysisFixture::TearDown();
    }

    std::unique_ptr<Window> window;
};
