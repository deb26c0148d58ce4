#pragma once
// Connect as the user presses it on the desktop: a click through the X server on
// the main window's button, Exit clicked in the recognition window once its run
// has ended, and the question that follows a recognition that missed a module
// shown as Qt's own box and answered No with a click on its button. The program
// is connected again while the machine held a recognition up (ConnectPresses).

#include "DesktopFixture.h"
#include "XInput.h"

#include "ConnectPresses.h"
#include "HeldUpPasses.h"

#include <QFileInfo>
#include <QPointer>

namespace desktop {

// Message and input boxes are Qt's own; a file dialog takes the name it offers.
class RealBoxes : public Dialogs::DialogService {
public:
    explicit RealBoxes(Dialogs::DialogService *previous) : m_previous(previous) {
        Dialogs::setService(nullptr);
        m_qt = &Dialogs::service();
        Dialogs::setService(this);
    }
    ~RealBoxes() override { Dialogs::setService(m_previous); }

    int message(const QString &text, int buttons, const QString &title) override {
        return m_qt->message(text, buttons, title);
    }
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override {
        return m_qt->input(prompt, title, defaultText);
    }
    QString openFile(const Dialogs::FileDialogRequest &r) override { return offered(r); }
    QStringList openFiles(const Dialogs::FileDialogRequest &r) override { return {offered(r)}; }
    QString saveFile(const Dialogs::FileDialogRequest &r) override { return offered(r); }
    QString folder(const Dialogs::FileDialogRequest &r) override { return r.folder; }

private:
    static QString offered(const Dialogs::FileDialogRequest &r) {
        if (r.folder.isEmpty() || QFileInfo(r.fileName).isAbsolute())
            return r.fileName;
        return r.folder + QLatin1Char('/') + r.fileName;
    }
    Dialogs::DialogService *m_previous;
    Dialogs::DialogService *m_qt = nullptr;
};

// What the program asks in `language` after a recognition that found other
// modules than the configuration enables: the box's title and text.
inline std::pair<QString, QString> configurationQuestion(int language) {
    if (language == 1)
        return {QStringLiteral("Configurazione"),
                QStringLiteral("La configurazione dei canali non corrisponde a quella riconosciuta.\n"
                               "Vuoi aggiornarla?")};
    return {QStringLiteral("Configuration"),
            QStringLiteral("The channels configuration does not match the system.\nDo you want update it?")};
}

// Connect pressed by the user's hands in the main window `w` of a program in
// `language`, its boxes Qt's own while it runs (`scripted` answers them again
// afterwards). Each press returns once the program has ended its Connect.
class ConnectByHand {
public:
    ConnectByHand(FormMain *w, ClassSystem &system, Dialogs::DialogService &scripted, int language)
        : m_w(w), m_system(system), m_scripted(scripted), m_language(language) {}

    // Connect clicked once the main window is the active one; Exit clicked in the
    // recognition window once its run has ended; the configuration question
    // answered No, any other box with its default button (and noted). A click
    // that went nowhere (a window still being placed) is made again a second
    // later. After three minutes whatever is still open is closed, so that the
    // case goes on to report it (ranOut).
    void press() {
        RealBoxes real(&m_scripted);
        bool taken = false, ended = false, recognitionEnded = false;
        QObject guard;
        QObject::connect(m_w->cmdConnect, &QPushButton::pressed, &guard, [&] { taken = true; });
        // After the program's own handler, which returns once the recognition
        // window has closed and the question after it is answered.
        QObject::connect(m_w->cmdConnect, &QPushButton::clicked, &guard, [&] { ended = true; });
        QObject::connect(&m_system, &ClassSystem::systemChanged, &guard, [&] { recognitionEnded = true; });
        QElapsedTimer since, sinceClick;
        since.start();
        QPointer<QWidget> clickedIn;
        QPointer<QMessageBox> lastBox;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &guard, [&] {
            if (since.elapsed() > kLimitMs) {
                endWhatIsOpen();
                return;
            }
            // Again a second later while the window clicked is still there.
            const auto clickOnce = [&](QWidget *window, QWidget *target) {
                if (clickedIn == window && sinceClick.elapsed() < 1000)
                    return;
                clickedIn = window;
                sinceClick.start();
                xinput::click(target);
            };
            if (!taken) {
                if (!QApplication::activeModalWidget() && m_w->isEnabled() && xinput::isActive(m_w))
                    clickOnce(m_w, m_w->cmdConnect);
                return;
            }
            if (auto *form = framedModal<FormSystem>()) {
                if (recognitionEnded && !form->isRunning() && xinput::isActive(form))
                    clickOnce(form, form->cmdExit);
                return;
            }
            auto *box = framedModal<QMessageBox>();
            if (!box || !xinput::isActive(box))
                return;
            const auto [title, text] = configurationQuestion(m_language);
            const bool question = box->windowTitle() == title && box->text() == text;
            if (box != lastBox) {
                lastBox = box;
                (question ? questions : otherBoxes)
                    << box->windowTitle() + QStringLiteral(": ") + box->text();
            }
            if (question) {
                clickOnce(box, box->button(QMessageBox::No));
            } else if (clickedIn != box || sinceClick.elapsed() >= 1000) {
                clickedIn = box;
                sinceClick.start();
                xinput::key(xinput::kReturn);
            }
        });
        watch.start(20);
        // The program's handler runs below this wait: it ends once the handler has returned.
        (void)QTest::qWaitFor([&] { return ended || (!taken && since.elapsed() > kLimitMs); },
                              kLimitMs + 60000);
        if (!ended && !taken)
            ranOut << QStringLiteral("Connect was not taken: the main window %1 the active one")
                          .arg(xinput::isActive(m_w) ? QStringLiteral("was") : QStringLiteral("was not"));
        else if (!ended)
            ranOut << QStringLiteral("Connect did not end");
    }

    // Each configuration question shown, and every other box ("title: text").
    QStringList questions, otherBoxes;
    // What was still open when a press ran out of time.
    QStringList ranOut;

private:
    static constexpr int kLimitMs = 180000;

    // Closes what is open, so that the program's handler returns; each window is noted once.
    void endWhatIsOpen() {
        QWidget *modal = QApplication::activeModalWidget();
        const auto note = [&](const QString &what) {
            if (!ranOut.contains(what))
                ranOut << what;
        };
        if (auto *form = qobject_cast<FormSystem *>(modal)) {
            note(QStringLiteral("the recognition window (%1)")
                     .arg(form->isRunning() ? QStringLiteral("running") : QStringLiteral("ended")));
            (form->isRunning() ? form->cmdBreak : form->cmdExit)->click();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            note(QStringLiteral("the box \"%1\"").arg(box->text()));
            box->reject();
        }
    }

    FormMain *m_w;
    ClassSystem &m_system;
    Dialogs::DialogService &m_scripted;
    int m_language;
};

// The user connects the program of `w` in `language` to the simulator `sim`,
// whose modules 1 to `modules` the configuration enables: Connect clicked, and
// clicked again while a recognition that the machine held up missed the head
// unit or a module (its question answered No, so that the configuration keeps
// every module). True once every module was recognised. Otherwise this gives
// false, and the case is skipped when every recognition missed while the
// machine held the simulator or this process up, or fails when one missed with
// nothing held up.
inline bool connectWithEveryModule(FormMain *w, ModuleOrva::State &s, testsupport::SimulatorLauncher &sim,
                                   Dialogs::DialogService &scripted, int language, int modules) {
    ConnectByHand hand(w, *s.globalSystem, scripted, language);
    // A press that ran out of time is not made again: the case fails on it.
    testsupport::ConnectPresses connects(sim, [&] {
        if (hand.ranOut.isEmpty())
            hand.press();
    });
    connects.press();
    const testsupport::Recognition recognition = connects.againWhileHeldUp(
        [&] { return testsupport::everyModuleRecognised(*s.globalSystem, w->configuration(), modules); });
    QStringList found;
    for (const auto &module : s.globalSystem->channels())
        found << QString::number(module->id());
    const std::string shown =
        "connected: " + std::to_string(s.globalSystem->connected()) +
        ", modules found: " + found.join(QLatin1Char(',')).toStdString() +
        ", channels enabled: " + std::to_string(w->configuration().getNumberOfEnabledChannels()) + " of " +
        std::to_string(modules) + "; questions: " + hand.questions.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(hand.otherBoxes.isEmpty())
        << "Connect showed other boxes: " << hand.otherBoxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(hand.ranOut.isEmpty())
        << "a press of Connect ran out of time: " << hand.ranOut.join(QStringLiteral(" | ")).toStdString();
    switch (recognition) {
    case testsupport::Recognition::Recognised:
        return hand.otherBoxes.isEmpty() && hand.ranOut.isEmpty();
    case testsupport::Recognition::MissedHeldUp:
        testsupport::skipCase("the recognition missed the head unit or a module each time the machine held "
                              "the simulator or this process up: nothing was proven (" +
                              shown + ")");
        return false;
    case testsupport::Recognition::MissedOnTime:
        break;
    }
    ADD_FAILURE() << "the recognition missed the head unit or a module with nothing held up (" << shown
                  << ")";
    return false;
}

} // namespace desktop
