#pragma once
// Shared set-up of the viewer tests: recordings written to a fresh folder, the
// scripted dialogs, a popup menu that records its entries instead of showing
// them, and the windows closed after each test.

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "FormGraphic.h"
#include "ModuleClipboard.h"
#include "ModuleError.h"
#include "ModuleGrafica.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace viewertest {

enum class Kind { Acquisition, Qv, Overlapped };

struct RecordingSpec {
    int channels = 6;
    int samples = 1000; // per channel, as the header states it
    int sps = 2000;
    Kind kind = Kind::Acquisition;
    // Held sample i of channel c (an overlapped recording holds 2 x samples).
    std::function<int32_t(int c, int i)> value = [](int c, int i) {
        return static_cast<int32_t>(std::lround(1000.0 * c * std::sin(i * 0.05 + c)));
    };
};

// Writes the recording and returns its path. Channel c has X = 2.5 (c - 1),
// the shot is at X = -5.
inline QString writeRecording(const QString &path, const RecordingSpec &spec) {
    ClassFileOrvano r;
    switch (spec.kind) {
    case Kind::Acquisition:
        r.setTypeAsAcquisition();
        break;
    case Kind::Qv:
        r.setTypeAsQvAcquisition();
        break;
    case Kind::Overlapped:
        r.setTypeAsOverlapped();
        break;
    }
    r.setData(QStringLiteral("05/03/2014"));
    r.setOra(QStringLiteral("14:07:09"));
    r.setSps(spec.sps);
    r.setLabel(QStringLiteral("Test"));
    r.setShotX(QStringLiteral("-5"));
    r.setShotY(QStringLiteral("0"));
    r.setShotZ(QStringLiteral("0"));
    r.setMode24Bit(false);
    r.initialize(static_cast<int16_t>(spec.channels), spec.samples);
    for (int c = 1; c <= spec.channels; ++c) {
        const auto ch = static_cast<int16_t>(c);
        r.setAbilitato(ch, true);
        r.setCoordinataX(ch, QString::number((c - 1) * 2.5));
        r.setCoordinataY(ch, QStringLiteral("1"));
        r.setCoordinataZ(ch, QStringLiteral("-0.5"));
        r.setRitardo(ch, QStringLiteral("0"));
        r.setGuadagno(ch, QStringLiteral("24"));
        r.setInvertito(ch, QStringLiteral("No"));
        auto s = r.channelSamples(ch);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = spec.value(c, static_cast<int>(i));
    }
    r.setNome(path);
    EXPECT_TRUE(r.crea());
    EXPECT_TRUE(r.Scrivi());
    return path;
}

// Reads a recording whole (header and samples) from its file, with its zero
// lines and bands computed as a viewer computes them.
inline std::unique_ptr<ClassFileOrvano> readBack(const QString &path) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setNome(path);
    EXPECT_TRUE(r->leggi());
    r->calcola_riferimenti();
    return r;
}

inline QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets queued calls and deferred deletions run.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the popup menu offered when it was last shown.
struct PopupSeen {
    int shown = 0;
    std::map<QString, bool> enabled, checked, visible;
};

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        ModuleGrafica::environment() = {};
        ModuleGrafica::environment().displayDefaults = [this] { return defaults; };
        FormGraphic::setPopupPresenter([this](QMenu *menu) { presentPopup(menu); });
        ModuleClipboard::setClipboardImageWriter([this](const QImage &image) {
            clipboard.push_back(image);
            return true;
        });
    }

    void TearDown() override {
        for (FormGraphic *w : FormGraphic::openWindows())
            delete w;
        settle();
        FormGraphic::setPopupPresenter(nullptr);
        ModuleClipboard::setClipboardImageWriter(nullptr);
        ModuleGrafica::environment() = {};
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    QString path(const QString &name) const { return home.file(name); }
    QString write(const QString &name, const RecordingSpec &spec = {}) {
        return writeRecording(path(name), spec);
    }

    // Opens a file as the file manager and the workspace do.
    FormGraphic *openChild(const QString &file, int language = 0) {
        const QList<FormGraphic *> opened =
            ModuleGrafica::openWaveformInChildForm(file, home.path(), language);
        settle();
        return opened.isEmpty() ? nullptr : opened.first();
    }

    // The last stand-alone window opened.
    static FormGraphic *lastWindow() {
        const QList<FormGraphic *> all = FormGraphic::openWindows();
        return all.isEmpty() ? nullptr : all.last();
    }

    // A right click on the traces at a point of the picture (pixels).
    static void rightClick(FormGraphic *w, double x, double y) { emit w->graSample->mouseDown(2, 0, x, y); }

    // Chooses an entry the next time the popup is shown.
    void choose(const QString &entry) { nextChoice = entry; }

    void presentPopup(QMenu *menu) {
        ++popup.shown;
        popup.enabled.clear();
        popup.checked.clear();
        popup.visible.clear();
        QList<QAction *> all = menu->actions();
        for (int i = 0; i < all.size(); ++i) {
            QAction *a = all[i];
            if (a->menu())
                all.append(a->menu()->actions());
            popup.enabled[a->objectName()] = a->isEnabled();
            popup.checked[a->objectName()] = a->isChecked();
            popup.visible[a->objectName()] = a->isVisible();
        }
        const QString choice = nextChoice;
        nextChoice.clear();
        if (choice.isEmpty())
            return;
        for (QAction *a : all)
            if (a->objectName() == choice) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no popup entry " << choice.toStdString();
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    ModuleGrafica::DisplayDefaults defaults;
    PopupSeen popup;
    QString nextChoice;
    std::vector<QImage> clipboard;
};

} // namespace viewertest
