#pragma once
// What the printing tests share: a list of installed printers of the test's
// own (none, one, or several, names may repeat) whose printers write PDF files
// into the test's folder, the survey-data file, and small recordings drawn by a
// first-generation renderer as a viewer would hold them.

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "Printers.h"
#include "SampleTable.h"
#include "SurveyDataFile.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QDir>
#include <QPrinter>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace printtest {

// Printers named as the test says; printer i prints to "printer<i>.pdf".
class FakePrinters : public Printers::PrinterSystem {
public:
    FakePrinters(QString folder, QStringList names, int defaultIndex = 0)
        : m_folder(std::move(folder)), m_names(std::move(names)), m_default(defaultIndex) {}
    QStringList installedPrinters() const override { return m_names; }
    int defaultPrinter() const override { return m_names.isEmpty() ? -1 : m_default; }
    void selectPrinter(QPrinter &printer, int index) const override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputOf(index));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    QString outputOf(int index) const {
        return QDir(m_folder).filePath(QStringLiteral("printer%1.pdf").arg(index));
    }

private:
    QString m_folder;
    QStringList m_names;
    int m_default;
};

// Installs a printer list for the life of the object.
class InstalledPrinters {
public:
    InstalledPrinters(const QString &folder, const QStringList &names, int defaultIndex = 0)
        : m_fake(folder, names, defaultIndex) {
        Printers::setPrinterSystem(&m_fake);
    }
    ~InstalledPrinters() { Printers::setPrinterSystem(nullptr); }
    const FakePrinters &fake() const { return m_fake; }

private:
    FakePrinters m_fake;
};

struct Shot {
    int channels = 24;
    int32_t samples = 1000;
    int32_t sps = 1000;
    QString name = QStringLiteral("C:\\Rilievi\\tiro 07.orv");
    QString note = QStringLiteral("Shot at the north end");
    // First arrival of channel c in samples; negative for none.
    std::function<double(int c)> pick = [](int c) { return 100.0 + 10 * c; };
};

// A recording as a viewer holds it: a wavelet on each channel after its pick.
inline std::unique_ptr<ClassFileOrvano> makeShot(const Shot &s) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setData(QStringLiteral("05/03/2014"));
    r->setOra(QStringLiteral("14:07:09"));
    r->setSps(s.sps);
    r->setShotX(QStringLiteral("-5"));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    r->initialize(static_cast<int16_t>(s.channels), s.samples);
    for (int c = 1; c <= s.channels; ++c) {
        const auto ch = static_cast<int16_t>(c);
        r->setAbilitato(ch, true);
        r->setCoordinataX(ch, QString::number((c - 1) * 2.5));
        r->setCoordinataY(ch, QStringLiteral("1.257"));
        r->setCoordinataZ(ch, QStringLiteral("-0.5"));
        auto samples = r->channelSamples(ch);
        const double pick = s.pick(c);
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = static_cast<double>(i) - std::max(pick, 0.0);
            samples[i] = t < 0 ? static_cast<int32_t>(50 * std::sin(i * 0.3))
                               : static_cast<int32_t>(20000 * std::exp(-t / 80) * std::sin(t * 0.25));
        }
        if (pick >= 0)
            r->setPeak(ch, QString::number(pick));
    }
    r->setNote(s.note);
    r->setNome(s.name);
    r->calcola_riferimenti();
    return r;
}

// A renderer bound to the recording and drawn on a picture, as in a viewer.
struct ViewerDrawing {
    std::unique_ptr<ClassFileOrvano> recording;
    std::unique_ptr<PictureBox> picture;
    std::unique_ptr<ClassGraficaOrvano> renderer;
};

inline ViewerDrawing makeViewer(const Shot &s) {
    ViewerDrawing v;
    v.recording = makeShot(s);
    v.picture = std::make_unique<PictureBox>();
    v.picture->resize(600, 400);
    v.picture->setScaleMode(PictureBox::vbPixels);
    v.renderer = std::make_unique<ClassGraficaOrvano>();
    v.renderer->setPictureFormaDOnda(v.picture.get());
    v.renderer->setFileOrvano(v.recording.get());
    // The header sets the channel count: the renderer re-dimensions itself.
    const SampleTable samples = v.recording->campioni();
    v.recording->setHeader(v.recording->header());
    v.recording->inizializzaCampioni();
    v.recording->setCampioni(samples);
    v.recording->calcola_riferimenti();
    v.renderer->setPrimoCanale(1);
    v.renderer->setCanaliVisualizzati(s.channels);
    v.renderer->setVisualizzaPrimoArrivo(1);
    return v;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
    }
    void TearDown() override {
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }
    QString surveyFile() const { return home.file(QStringLiteral("printerheader.ini")); }
    QByteArray surveyBytes() const {
        QByteArray bytes;
        TextFile::readBytes(surveyFile(), bytes);
        return bytes;
    }
    // Runtime-error boxes shown so far.
    int errorBoxes() const {
        int n = 0;
        for (const auto &d : dialogs.shown())
            n += d.title.contains(QStringLiteral("Runtime error")) ? 1 : 0;
        return n;
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};

} // namespace printtest
