// The classic downhole survey window on a real desktop, in both languages:
// framed by the window manager as a fixed dialog, every caption fitting its
// control, and a screenshot; "Done" closes it.
#include "DesktopFixture.h"

#include "FormDownhole.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>

using namespace desktop;

namespace {

// Every button, option, label and frame shows its whole caption.
void expectCaptionsFit(QWidget *window) {
    for (auto *b : window->findChildren<QAbstractButton *>())
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    for (auto *l : window->findChildren<QLabel *>())
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
    for (auto *g : window->findChildren<QGroupBox *>())
        EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 8) << g->title().toStdString();
}

} // namespace

TEST_F(DesktopTest, TheDownholeWindowIsFramedWithCaptionsThatFitInBothLanguages) {
    for (int language : {0, 1}) {
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        QPointer<FormDownhole> survey;
        bool checked = false;
        Script script({{[&] {
                            survey = framedModal<FormDownhole>();
                            return survey != nullptr;
                        },
                        [&] {
                            waitForFrame(survey);
                            EXPECT_EQ(survey->windowTitle(), "Downhole");
                            // A fixed dialog: no maximise, the size it was laid out with.
                            EXPECT_FALSE(survey->windowFlags() & Qt::WindowMaximizeButtonHint);
                            EXPECT_EQ(survey->minimumSize(), survey->maximumSize());
                            if (language == 1)
                                expectItalian(survey, {{"Add", "Aggiungi"},
                                                       {"Start Work", "Start"},
                                                       {"Next Depth", "Successivo"},
                                                       {"Done", "Fatto / Esci"},
                                                       {"Previous Step", "Passo precedente"},
                                                       {"Set to max", "Imposta al massimo"},
                                                       {"Depth", "Profondità"},
                                                       {"Processing S shots", "Elaborazione"},
                                                       {"Invert and sum", "Inverte e somma"}});
                            expectCaptionsFit(survey);
                            EXPECT_EQ(survey->List2->count(), 0);
                            // The survey sits on the screen, whole.
                            EXPECT_TRUE(
                                survey->screen()->availableGeometry().contains(frameOnScreen(survey)));
                            screenshot(survey, language ? QStringLiteral("downhole-italian")
                                                        : QStringLiteral("downhole-english"));
                            checked = true;
                            survey->CommandInterrompi->click();
                        }}});
        w->mnuDownholeNuovo->trigger();
        EXPECT_TRUE(checked) << language;
        EXPECT_TRUE(!survey || !survey->isVisible());
        stop(w);
    }
}
