// The reflection survey window under a real window manager, in both languages:
// framed over a disabled main window and wholly on the screen, every caption whole inside
// its control, a screenshot of each; closing gives the main window back.
#include "DesktopFixture.h"
#include "FormReflection.h"
#include "WindowChecks.h"
#include "classReflection.h"

#include <QLineEdit>
#include <QListWidget>

namespace desktop {
namespace {

FormReflection *reflectionWindow() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<FormReflection *>(top); r && r->isVisible())
            return r;
    return nullptr;
}

// Each caption of the window fits its control: a button's text on one line, a
// label's text in its rectangle (wrapped where it wraps), a frame's title.
void expectCaptionsFit(QWidget *window) {
    for (auto *b : window->findChildren<QPushButton *>()) {
        if (!b->isVisible())
            continue;
        const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 8;
        EXPECT_LE(needed, b->width()) << b->text().toStdString();
    }
    for (auto *l : window->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        const QRect needed = l->fontMetrics().boundingRect(
            QRect(0, 0, l->width(), 10000),
            static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
        EXPECT_LE(needed.width(), l->width()) << l->text().toStdString();
        EXPECT_LE(needed.height(), l->height()) << l->text().toStdString();
    }
    for (auto *g : window->findChildren<QGroupBox *>())
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width())
            << g->title().toStdString();
}

TEST_F(DesktopTest, ReflectionSurveyWindowInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        toBottomRight(w);
        w->mnuReflectionNew->trigger();
        FormReflection *r = reflectionWindow();
        ASSERT_NE(r, nullptr);
        waitForFrame(r);
        EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(r->windowTitle(), language == 1 ? QStringLiteral("PLOV") : QStringLiteral("Reflection"));
        // Over the main window it opens from, wholly on the screen.
        expectCentred(r, frameOnScreen(w));
        if (language == 1)
            expectItalian(r, {{"Add file", "Aggiunge file"},
                              {"Remove file", "Elimina il file"},
                              {"Shot", "Esegue un'acquisizione"},
                              {"Create CMP Gathering", "Crea il CMP Gathering"},
                              {"Open", "Apri"},
                              {"Close", "Chiudi"},
                              {"Move the streamer", "Muove lo stendimento"},
                              {"Copy geometry from selected file", "Copia la geometria del file selezionato"},
                              {"Acquisition tools", "Comandi per modificare lo stendimento"}});
        expectCaptionsFit(r);
        screenshot(r, language == 1 ? QStringLiteral("reflection-survey-italian")
                                    : QStringLiteral("reflection-survey"));
        QTest::keyClick(r->lstFile, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return reflectionWindow() == nullptr; }, 5000));
        EXPECT_TRUE(w->isEnabled());
        stop(w);
    }
}

// The name of the survey's CMP gather shows whole in its box, in both
// languages, however long the gather's coordinate makes it.
TEST_F(DesktopTest, TheGatherFileNameShowsWhole) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        auto survey = std::make_unique<classReflection>();
        survey->setName(home.file(QStringLiteral("survey.ref")));
        survey->addFileNameOfGatheringCmp(home.file(QStringLiteral("CMPStacking_014.500.orv")));
        auto *r = new FormReflection(nullptr);
        r->setAttribute(Qt::WA_DeleteOnClose, true);
        r->initialize(home.path(), w->configuration(), language, false, nullptr, nullptr, std::move(survey),
                      w);
        r->show();
        waitForFrame(r);
        auto *name = r->findChild<QLabel *>(QStringLiteral("lblCmpGatheringFileName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("CMPStacking_014.500.orv"));
        const int needed = name->fontMetrics().horizontalAdvance(name->text());
        EXPECT_LE(needed, name->contentsRect().width()) << "cut at " << name->contentsRect().width();
        screenshot(r, inLanguage(QStringLiteral("reflection-survey-gather-name"), language));
        QTest::keyClick(r->lstFile, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return reflectionWindow() == nullptr; }, 5000));
        stop(w);
    }
}

} // namespace
} // namespace desktop
