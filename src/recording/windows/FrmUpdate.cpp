/*
 * Shows a fixed-size modal window that converts the folder's older recordings. On its first show
 * it queues a zero-delay timer that runs convert() and then accepts. convert() hands the gain text
 * and language to LegacyRecordingConverter and shows each progress text in LblProgress.
 * setCartella, setGainText and initialize must be called before showing, since the conversion
 * reads them when it starts.
 */
#include "FrmUpdate.h"

#include "LegacyRecordingConverter.h"
#include "ModuleError.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kObject = QStringLiteral("Form - FrmUpdate");
}

FrmUpdate::FrmUpdate(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(QStringLiteral("Update File Version"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("Update file version. Wait, please."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LblProgress = new QLabel(this);
    LblProgress->setObjectName(QStringLiteral("LblProgress"));
    LblProgress->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(LblProgress);
    setFixedSize(360, 100);
    // Captions are set once with the default language; initialize sets them again after changing
    // it.
    SetLingua();
}

void FrmUpdate::initialize(int16_t language) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_language.setLingua(language);
    SetLingua();
}

void FrmUpdate::SetLingua() {
    ModuleError::Trace t(kObject, QStringLiteral("SetLingua"));
    setWindowTitle(m_language.seleziona(QStringLiteral("Update File Version"),
                                        QStringLiteral("Aggiornamento formato dei file")));
    Label1->setText(QStringLiteral("Update file version. Wait, please."));
    m_language.setCaption(Label1, QStringLiteral("Aggiornamento formato dei file. Attendere, prego."));
}

void FrmUpdate::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // m_started keeps a later show from running the conversion again.
    if (m_started)
        return;
    m_started = true;
    // The zero-delay timer lets the window paint before the conversion blocks the event loop.
    QTimer::singleShot(0, this, [this] {
        convert();
        accept();
    });
}

int FrmUpdate::convert() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    LegacyRecordingConverter converter(m_gainText);
    converter.setLanguage(static_cast<int16_t>(m_language.lingua()));
    converter.setProgressHandler([this](const QString &text) {
        LblProgress->setText(text);
        // Repainted at once because no events are processed until the conversion ends.
        LblProgress->repaint();
    });
    const int written = converter.convertFolder(m_cartella);
    // The wait cursor is restored before returning; the count is unused when the first show runs
    // the conversion.
    QGuiApplication::restoreOverrideCursor();
    return written;
}
