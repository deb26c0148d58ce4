// The reflection survey window's "Open" with the panels' form in the window
// table, as start-up fills it when the switch is on: the first gathered CMP
// opens in the panels' form without waiting, the survey window stays disabled
// until that form closes, and the form keeps the gather it was handed.

#include "../survey/ReflectionFixture.h"

#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FormGraphicDoubleOrvano2.h"
#include "FormReflection.h"
#include "ModuleReflection.h"
#include "StartUp.h"
#include "UserSismogram.h"
#include "Vb.h"
#include "classChannelOrvano.h"
#include "classReflection.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

std::unique_ptr<ClassConfiguration> spread(int channels) {
    auto c = std::make_unique<ClassConfiguration>();
    for (int k = 0; k < channels; ++k) {
        auto ch = std::make_shared<classChannelOrvano>();
        ch->setId(static_cast<int16_t>(k + 1));
        ch->setCoordinateX(Vb::str(5.0 * k));
        ch->setEnabling(true);
        c->addChannel(ch);
    }
    c->setShotCoordinateX(Vb::str(-5));
    c->setSps(1000);
    c->setSamplingLen(0.2);
    return c;
}

FormGraphicDoubleOrvano2 *shownPanelsForm() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FormGraphicDoubleOrvano2 *>(top); f && f->isVisible())
            return f;
    return nullptr;
}

} // namespace

class SurveyOpenOnPanels : public ReflectionFixture {
protected:
    void TearDown() override {
        ModuleOrva::installAnalysisWindows(ModuleOrva::configuredAnalysisOnControl());
        if (window && window->isVisible()) {
            dialogs.answerMessage(Dialogs::vbNo);
            window->close();
        }
        window.reset();
        ReflectionFixture::TearDown();
    }
    QWidget sender;
    ClassSystem system;
    ClassCommunication communication;
    std::unique_ptr<ClassConfiguration> configuration = spread(4);
    std::unique_ptr<FormReflection> window;
};

TEST_F(SurveyOpenOnPanels, OpenShowsTheGatherOnPanelsOverTheDisabledSurvey) {
    ModuleOrva::installAnalysisWindows(true);
    Shot shot{0, {20, 22, 24, 26}};
    shot.numberOfSamples = 200;
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("survey.ref"));
    survey->addFileToUse(writeShot("a.orv", shot));
    const QStringList shots = survey->filesUsed();
    const auto written = ModuleReflection::createCMPWaveform3(
        shots, ModuleReflection::getCmps2(shots, nullptr), true, nullptr);
    ASSERT_FALSE(written.names.isEmpty());
    survey->initCollectionOfGatheringCmp(written.names);
    window = std::make_unique<FormReflection>();
    window->initialize(home.path(), *configuration, 0, false, &communication, &system, std::move(survey),
                       &sender);
    sender.show();
    window->show();
    QApplication::processEvents();

    window->cmdOpen->click();
    // The call has returned with the form open: it does not wait.
    FormGraphicDoubleOrvano2 *form = shownPanelsForm();
    ASSERT_NE(form, nullptr);
    QPointer<FormGraphicDoubleOrvano2> alive(form);
    EXPECT_EQ(form->model()->originalFile().Nome(), written.names.front());
    EXPECT_EQ(form->senderForm(), window.get());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->UserSismogramOriginal->fileOrvano() != nullptr; }, 20000));
    ASSERT_TRUE(form->model()->applyIagc(50));
    form->model()->newFunctionsList();
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(window->isEnabled());
    // Closed, the form goes and the gather with it.
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);
}
