#pragma once
// The main window as the program starts it, in a fresh program folder with
// scripted dialogs and no instrument: the recognition finds nothing at once,
// and the first-start language question answers chosenLanguage. Tests that
// replace more of the program reset it in their own TearDown before this one's.

#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FormMain.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "StartUp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

class FormMainFixture : public ::testing::Test {
protected:
    // A recognition that finds nothing, at once.
    class NoInstrument : public RecognitionWindow {
    public:
        void initializeForRecognize(ClassSystem *, ClassCommunication *, ClassEvents *, int, bool,
                                    const std::optional<ChannelIdList> &) override {}
        void showModal() override {}
        int32_t resultAcquisition() const override { return 3; }
    };

    void SetUp() override {
        ModuleSeriale::setRecognitionWindowFactory([] { return std::make_unique<NoInstrument>(); });
        ModuleOrva::setLanguageChooser(
            [this](ModuleOrva::State &s, int) { s.settingLanguage = chosenLanguage; });
    }
    void TearDown() override {
        ModuleSeriale::setRecognitionWindowFactory({});
        ModuleOrva::setLanguageChooser({});
        ModuleOrva::windows() = ModuleOrva::Windows{};
    }

    FormMain *start() {
        state.globalCommunication = new ClassCommunication(&owner);
        state.globalSystem = new ClassSystem(&owner);
        window.reset(ModuleOrva::Main(state, {}));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window.get();
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    ModuleOrva::State state;
    QObject owner;
    std::unique_ptr<FormMain> window;
    int chosenLanguage = 0;
};
