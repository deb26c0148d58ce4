#pragma once
// The recognition window: runs the recognition of the instrument when it is
// shown and follows the link's questions and answers live: the head unit's
// version, boosters 1 to 8 and the channel modules 1 to 255 in a table of cells.
// The user can break the scan, scan all IDs again, or leave. The caller reads the
// result code of the last run after the modal show.

#include "ClassString.h"
#include "FirstShow.h"
#include "RecognitionWindow.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class ClassCommunication;
class ClassEvents;
class ClassSystem;
class PictureBox;
class QLabel;
class QPushButton;
class QTableWidget;

class FormSystem : public QDialog, public RecognitionWindow {
    Q_OBJECT
public:
    explicit FormSystem(QWidget *parent = nullptr);
    ~FormSystem() override;

    void initializeForRecognize(ClassSystem *system, ClassCommunication *communication, ClassEvents *events,
                                int language, bool automaticSearch,
                                const std::optional<ChannelIdList> &channelsToRecognize) override;
    void showModal() override;
    int32_t resultAcquisition() const override { return m_resultAcquisition; }

    // True while a recognition runs in the window.
    bool isRunning() const { return m_running; }
    // What a cell shows: the head unit, booster 1..8, channel module 1..255.
    QString masterCellText() const;
    QString boosterCellText(int id) const;
    QColor boosterCellColor(int id) const;
    QString channelCellText(int id) const;
    QColor channelCellColor(int id) const;
    // The colour of a cell that is asked or did not answer.
    QColor backgroundColor() const;
    static QColor answeredColor() { return QColor(0, 255, 0); }

    QLabel *lblHeadUnit;
    QTableWidget *grdMaster;
    QLabel *lblBooster;
    QTableWidget *grdBoosters;
    QLabel *lblModule;
    PictureBox *pctChannels;
    QPushButton *cmdRecognize;
    QPushButton *cmdBreak;
    QPushButton *cmdExit;

public slots:
    // Esc: breaks a running scan, closes when broken already or idle.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdRecognize_Click();
    void cmdBreak_Click();
    void cmdExit_Click();
    void lCommunication_sendCommand(int commandSent, int id);
    void lCommunication_masterVersionChanged(int communicationResult, const QString &answer);
    void lCommunication_boosterVersionChanged(int communicationResult, int id, const QString &answer);
    void lCommunication_channelVersionChanged(int communicationResult, int id, const QString &answer);

private:
    enum class Table { Master, Boosters, Channels };
    void Form_Load();
    void setLanguage();
    void runRecognition(const std::optional<ChannelIdList> &channels);
    void updateGrid(Table table, int id, int state, const QString &answer, bool putIdInFront);
    void drawChannelTable();
    void paintChannelCell(int index);
    void unsubscribe();

    static constexpr int kChannelRows = 26;
    static constexpr int kChannelColumns = 10;

    ClassSystem *m_system = nullptr;
    ClassCommunication *m_communication = nullptr;
    ClassEvents *lEvents = nullptr;
    std::unique_ptr<ClassEvents> m_runEvents;
    ClassString m_string;
    bool m_automaticSearch = false;
    std::optional<ChannelIdList> m_channelsToRecognize;
    int32_t m_resultAcquisition = 0;
    bool m_running = false;
    FirstShow m_firstShow;
    std::array<QString, kChannelRows * kChannelColumns> m_channelTexts;
    std::array<QColor, kChannelRows * kChannelColumns> m_channelColors;
};

// Makes the link's recognition show this window (called once at start-up).
void registerRecognitionWindow();
