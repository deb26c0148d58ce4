/*
 * Drives one download from a window. DownloadFile builds a Downloader, connects its five signals
 * to the MyDownloader_ slots and runs it with 4096-byte pieces. Those slots are called while that
 * call is still running: they update the labels, the bar and the caption, and write the outcome
 * into ModuleUpdate::downloadStatus() and downloadCancelled(). m_running is true only while the
 * download runs, and it decides whether Close, Esc and Cancel stop the download or shut the
 * window. UnloadMe ends both objects through deleteLater.
 */
#include "FrmUpdateExe.h"

#include "Downloader.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleUpdate.h"
#include "PictureBox.h"
#include "Vb.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

using ModuleControls::twipsRect;

const QString kObject = QStringLiteral("Form - FrmUpdateExe");

} // namespace

FrmUpdateExe::FrmUpdateExe(QWidget *owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Updating"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With this attribute, a close that is not ignored also deletes the window, which clears the
    // guarded pointer that ModuleUpdate keeps of it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(PictureBox::defaultFont());
    // Fixed at 4215 / 15 = 281 by 1830 / 15 = 122 pixels, so the user cannot resize it.
    setFixedSize(4215 / 15, 1830 / 15);

    Label1 = new QLabel(QStringLiteral("Progress:"), this);
    Label1->setGeometry(twipsRect(83, 93, 645, 195));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblDown = new QLabel(this);
    LblDown->setGeometry(twipsRect(862, 98, 585, 195));
    LblDown->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(QStringLiteral("/"), this);
    Label2->setGeometry(twipsRect(1492, 98, 105, 195));
    LblTot = new QLabel(this);
    LblTot->setGeometry(twipsRect(1642, 98, 585, 195));
    LblTot->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(QStringLiteral("KB"), this);
    Label3->setGeometry(twipsRect(2302, 98, 195, 195));
    prbDown = new QProgressBar(this);
    prbDown->setGeometry(twipsRect(90, 405, 2895, 240));
    prbDown->setRange(0, 100);
    prbDown->setValue(0);
    prbDown->setTextVisible(false);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setGeometry(twipsRect(3113, 348, 1005, 375));
    CmdCancel->setAutoDefault(false);
    LblStatus = new QLabel(this);
    LblStatus->setGeometry(twipsRect(96, 852, 4035, 885));
    LblStatus->setWordWrap(true);
    LblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(CmdCancel, &QPushButton::clicked, this, &FrmUpdateExe::cmdCancel_Click);
}

FrmUpdateExe::~FrmUpdateExe() = default;

void FrmUpdateExe::DownloadFile(const QString &URL, const QString &Destination, bool ActivateSilentMode,
                                int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("DownloadFile"));
    m_url = URL;
    m_destination = Destination;
    m_silent = ActivateSilentMode;
    m_totalSize = 0;
    // 2 marks a running download; each of the three outcome slots overwrites it, and ModuleUpdate
    // waits while it stays 2.
    ModuleUpdate::downloadStatus() = 2;
    ModuleUpdate::downloadCancelled() = false;
    if (!m_silent) {
        show();
        setWindowTitle(QStringLiteral("Downloading - 0%"));
    }
    // The guard holds a guarded pointer because a slot may have called UnloadMe during the
    // download, so it touches m_running only if the window still exists when this method ends.
    QPointer<FrmUpdateExe> self(this);
    // Whatever way the download ends, the window no longer counts it as
    // running: Close and Esc then shut it.
    struct RunningGuard {
        QPointer<FrmUpdateExe> window;
        ~RunningGuard() {
            if (window)
                window->m_running = false;
        }
    } runningGuard{self};
    MyDownloader = new Downloader(this);
    // The rules are copied into each new downloader, so setRules must come before DownloadFile to
    // have any effect.
    MyDownloader->setRules(m_rules);
    connect(MyDownloader, &Downloader::SizeCalculated, this, &FrmUpdateExe::MyDownloader_SizeCalculated);
    connect(MyDownloader, &Downloader::ChunkDownloaded, this, &FrmUpdateExe::MyDownloader_ChunkDownloaded);
    connect(MyDownloader, &Downloader::DownloadCompleted, this,
            &FrmUpdateExe::MyDownloader_DownloadCompleted);
    connect(MyDownloader, &Downloader::AbortCompleted, this, &FrmUpdateExe::MyDownloader_AbortCompleted);
    connect(MyDownloader, &Downloader::DownloadError, this, &FrmUpdateExe::MyDownloader_DownloadError);
    // A local copy, because UnloadMe, reached from a slot inside the call below, sets MyDownloader
    // to null.
    Downloader *downloader = MyDownloader;
    // Set just before the call, so that Close and Esc, handled inside it, cancel the download
    // rather than close the window.
    m_running = true;
    // Returns only when the download has ended, by which time its outcome has reached one of the
    // slots below.
    downloader->DownloadFile(URL, Destination, language, 4096);
}

void FrmUpdateExe::UnloadMe() {
    if (MyDownloader) {
        // deleteLater rather than delete: this is usually reached from one of the downloader's own
        // signals, while its DownloadFile is still on the stack.
        MyDownloader->deleteLater();
        MyDownloader = nullptr;
    }
    m_running = false;
    m_unloaded = true;
    hide();
    deleteLater();
}

void FrmUpdateExe::MyDownloader_SizeCalculated(int32_t TotalSize) {
    m_totalSize = TotalSize;
    // 0 or less means no length was announced; m_totalSize then keeps that value and the bar is
    // never moved.
    LblTot->setText(TotalSize > 0 ? QString::number(TotalSize) : QStringLiteral("Unknown"));
}

void FrmUpdateExe::MyDownloader_ChunkDownloaded(int32_t CurSize) {
    LblDown->setText(QString::number(CurSize));
    // Without a known total, only the count is shown, and the test also avoids a division by zero.
    // For example, CurSize 1024 of a total of 4096 sets the bar to 100 * 1024 / 4096 = 25 and the
    // caption to "Downloading: - 25%".
    if (CurSize > 0 && m_totalSize > 0) {
        prbDown->setValue(Vb::clng(static_cast<double>(prbDown->maximum()) * CurSize / m_totalSize));
        setWindowTitle(QStringLiteral("Downloading: - ") +
                       QString::number(Vb::clng(static_cast<double>(CurSize) * 100.0 / m_totalSize)) +
                       QStringLiteral("%"));
    }
}

void FrmUpdateExe::MyDownloader_DownloadCompleted() {
    // 0 is the completed state that ModuleUpdate waits for.
    ModuleUpdate::downloadStatus() = 0;
    UnloadMe();
}

void FrmUpdateExe::MyDownloader_AbortCompleted() {
    // A cancellation counts as a failure in the status; downloadCancelled tells the caller not to
    // report it as an error.
    ModuleUpdate::downloadStatus() = 1;
    ModuleUpdate::downloadCancelled() = true;
    UnloadMe();
}

void FrmUpdateExe::MyDownloader_DownloadError(const QString &Error) {
    ModuleUpdate::downloadStatus() = 1;
    // A silent download has no window to show the error in, so it unloads at once, and the caller
    // reports the failure itself.
    if (m_silent) {
        UnloadMe();
        return;
    }
    // A visible failure keeps the window open with the message; clearing m_running lets Close and
    // Esc shut it.
    m_running = false;
    // The label breaks its lines at LF.
    QString shown = QStringLiteral("Error:\r\n") + Error;
    // Shown with an "Error:" heading on its own line, above the downloader's message.
    LblStatus->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void FrmUpdateExe::cmdCancel_Click() {
    // MyDownloader is null once UnloadMe has run, so a late click does nothing.
    if (MyDownloader)
        MyDownloader->AbortDownload();
}

void FrmUpdateExe::closeEvent(QCloseEvent *event) {
    if (m_running) {
        // The download stops at its next piece and the window unloads then.
        cmdCancel_Click();
        // The close is refused; the window unloads itself when AbortCompleted arrives.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmUpdateExe::reject() {
    // Esc acts as Cancel while the download runs.
    if (m_running) {
        cmdCancel_Click();
        return;
    }
    // Once the download has ended, Esc closes the dialog as usual.
    QDialog::reject();
}
