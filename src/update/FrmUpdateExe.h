#pragma once
// The progress window of one download. Silent, it is never shown (the update
// check fetches the version file this way); visible, a small "Updating" window
// shows the KB received of the total, a bar and the percentage in its caption,
// and a Cancel button. The outcome goes to ModuleUpdate::downloadStatus().
// The window's own texts are English only.

#include "Downloader.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmUpdateExe : public QDialog {
    Q_OBJECT
public:
    explicit FrmUpdateExe(QWidget *owner = nullptr);
    ~FrmUpdateExe() override;

    // Runs the download; returns when it has ended, with downloadStatus() 0 or 1.
    // The window may be gone by then (it unloads itself unless a visible download
    // failed, when it stays open with the error until the user closes it).
    void DownloadFile(const QString &URL, const QString &Destination, bool ActivateSilentMode, int language);
    // Releases the downloader and unloads the window.
    void UnloadMe();
    // What the next download may take (size, deadline, trusted certificates).
    void setRules(Downloader::Rules rules) { m_rules = std::move(rules); }

    QLabel *Label1;
    QLabel *LblDown;
    QLabel *Label2;
    QLabel *LblTot;
    QLabel *Label3;
    QProgressBar *prbDown;
    QPushButton *CmdCancel;
    QLabel *LblStatus;

public slots:
    void MyDownloader_SizeCalculated(int32_t TotalSize);
    void MyDownloader_ChunkDownloaded(int32_t CurSize);
    void MyDownloader_DownloadCompleted();
    void MyDownloader_AbortCompleted();
    void MyDownloader_DownloadError(const QString &Error);
    void cmdCancel_Click();

protected:
    // Closing the window while its download runs cancels the download.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Downloader *MyDownloader = nullptr;
    Downloader::Rules m_rules;
    QString m_url;
    QString m_destination;
    bool m_silent = false;
    int32_t m_totalSize = 0;
    bool m_running = false;
    bool m_unloaded = false;
};
