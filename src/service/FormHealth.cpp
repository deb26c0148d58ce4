/*
 * Shows a live status table of the head unit, its boosters and the enabled channel modules, and
 * polls the instrument for their health until the user breaks. initialize wires the window to the
 * link's health signals and to the events object. The first show builds the grid and queues
 * Form_Activate, whose loop calls ModuleSeriale::pollingHealth until a break and then waits for a
 * close before ending the dialog. Each health signal stores its values and rewrites only that
 * device's row: the head unit's values go in function-local statics, and the boosters' and
 * channels' values go on their own objects. Esc, the close box and both buttons all go through
 * Break and Exit, so a running loop decides when the window ends.
 */
#include "FormHealth.h"

#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "ClassSystem.h"
#include "Clock.h"
#include "KeyPreview.h"
#include "ModuleError.h"
#include "ModuleSeriale.h"
#include "PictureBox.h"
#include "WaitLoop.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

const QString kObject = QStringLiteral("Form - FormHealth");

// The head unit's last answer, shown again at the next opening.
QString &masterVoltage() {
    // A function-local static, so the value outlives every FormHealth and is shown again at later
    // openings until forgetHeadUnitValues clears it; it stays empty until the first head-unit
    // answer.
    static QString text;
    return text;
}

QString &masterTemperature() {
    static QString text;
    return text;
}

QFont buttonFont() {
    QFont f(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

} // namespace

FormHealth::FormHealth(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("System status"));
    // The close box acts as Exit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window sees its keys before its controls: Esc breaks, then leaves.
    new KeyPreview(this, [this](QKeyEvent *event) {
        // Only a bare Esc is taken here; any other key, or Esc with a modifier, returns false and
        // goes on to the focused control.
        if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
            return false;
        reject();
        return true;
    });
    QFont courier(PictureBox::mapFontFamily(QStringLiteral("Courier New")));
    courier.setPointSizeF(8.25);
    setFont(courier);
    // Every size is divided by 15 to get pixels; for example, 6825 by 7635 becomes a fixed window
    // of 455 by 509.
    setFixedSize(6825 / 15, 7635 / 15);

    grdData = new QTableWidget(this);
    grdData->setGeometry(90 / 15, 150 / 15, 6645 / 15, 6450 / 15);
    cmdBreak = new QPushButton(QStringLiteral("Break"), this);
    cmdBreak->setGeometry(1350 / 15, 6795 / 15, 2535 / 15, 645 / 15);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setGeometry(4095 / 15, 6795 / 15, 2535 / 15, 645 / 15);
    for (QPushButton *b : {cmdBreak, cmdExit})
        b->setFont(buttonFont());
    cmdBreak->setAutoDefault(false);
    // Enter presses Exit, never Break.
    cmdExit->setDefault(true);

    connect(cmdBreak, &QPushButton::clicked, this, &FormHealth::cmdBreak_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FormHealth::cmdExit_Click);
}

FormHealth::~FormHealth() {
    unsubscribe();
}

void FormHealth::initialize(ClassConfiguration *configuration, int language, ClassSystem *system,
                            ClassCommunication *communication, ClassEvents *events, bool headUnitArmBuzzer) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    // Dropping the old connections first keeps a repeated initialize from delivering each signal
    // twice.
    unsubscribe();
    m_configuration = configuration;
    m_system = system;
    m_string.setLingua(language);
    // Arms the next show to start the polling loop again.
    m_start = true;
    m_buzzer = headUnitArmBuzzer;
    m_communication = communication;
    if (communication) {
        connect(communication, &ClassCommunication::masterHealthChanged, this,
                &FormHealth::lCommunication_masterHealthChanged);
        connect(communication, &ClassCommunication::boosterHealthChanged, this,
                &FormHealth::lCommunication_boosterHealthChanged);
        connect(communication, &ClassCommunication::channelHealthChanged, this,
                &FormHealth::lCommunication_channelHealthChanged);
    }
    lEvents = events;
    if (events)
        connect(events, &ClassEvents::brokenEvent, this, &FormHealth::lEvents_brokenEvent);
    if (m_loaded) {
        // A window opened again: show the current rows.
        initializeGrid();
        updateGrid(true, -1, -1);
        cmdBreak->setEnabled(true);
    }
}

QString FormHealth::headUnitVoltage() {
    return masterVoltage();
}

QString FormHealth::headUnitTemperature() {
    return masterTemperature();
}

// After this, the next opening shows empty head-unit voltage and temperature cells until the head
// unit answers again.
void FormHealth::forgetHeadUnitValues() {
    masterVoltage().clear();
    masterTemperature().clear();
}

void FormHealth::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    // Queued rather than called, so the show completes before the long polling loop starts;
    // m_start limits this to one run per initialize.
    if (m_start)
        QTimer::singleShot(0, this, &FormHealth::Form_Activate);
}

void FormHealth::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The width is held at its value from the first show; only the height may change.
    if (m_loadWidth > 0 && width() != m_loadWidth)
        resize(m_loadWidth, height());
}

void FormHealth::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    initializeControlsLabel();
    m_loadWidth = width();
    initializeGrid();
    updateGrid(true, -1, -1);
}

void FormHealth::initializeControlsLabel() {
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Stato del sistema")));
    m_string.setCaption(cmdBreak, QStringLiteral("Interrompi"));
    m_string.setCaption(cmdExit, QStringLiteral("Esci"));
}

void FormHealth::initializeGrid() {
    const struct {
        const char *english;
        const char *italian;
        int width;
    } columns[] = {{"Device", "Dispositivo", 1600},
                   {"ID", "Id", 800},
                   {"Version", "Versione", 1200},
                   {"Voltage", "Tensione", 1200},
                   {"Temperature", "Temperatura", 1400}};
    grdData->setColumnCount(5);
    grdData->verticalHeader()->hide();
    grdData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdData->setSelectionMode(QAbstractItemView::NoSelection);
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdData->setFocusPolicy(Qt::NoFocus);
    for (int c = 0; c < 5; ++c) {
        auto *header = new QTableWidgetItem(
            m_string.seleziona(QString::fromUtf8(columns[c].english), QString::fromUtf8(columns[c].italian)));
        header->setTextAlignment(Qt::AlignCenter);
        grdData->setHorizontalHeaderItem(c, header);
        grdData->setColumnWidth(c, columns[c].width / 15);
    }
    // A missing system or configuration counts as zero boosters or channels, which leaves only the
    // head-unit row.
    const int boosters = m_system ? static_cast<int>(m_system->boosters().size()) : 0;
    const int enabled = m_configuration ? m_configuration->getNumberOfEnabledChannels() : 0;
    // The header row counts among the B + E + 2 rows.
    grdData->setRowCount(boosters + enabled + 1);
}

// Rows are numbered with the header as row 0, so row r is table row r-1. With 2 boosters and 3
// enabled channels, the head unit is row 1, the boosters are rows 2-3 and the channels are rows
// 4-6.
QString FormHealth::cellText(int row, int column) const {
    if (row == 0) {
        const QTableWidgetItem *h = grdData->horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *item = grdData->item(row - 1, column);
    return item ? item->text() : QString();
}

// Counts the header as a row, matching the numbering of cellText and printOnCell.
int FormHealth::rowCount() const {
    return grdData->rowCount() + 1;
}

void FormHealth::printOnCell(int row, int column, const QString &text) {
    // Row 0 (the header) and rows past the table are ignored, so a device with no row is silently
    // skipped.
    if (row < 1 || row > grdData->rowCount())
        return;
    QTableWidgetItem *item = grdData->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grdData->setItem(row - 1, column, item);
    }
    // Only a changed text is written, so repeated identical readings leave the cell untouched.
    if (item->text() != text)
        item->setText(text);
}

classChannelOrvano *FormHealth::getChannelById(int id) const {
    if (!m_configuration)
        return nullptr;
    // Null entries are skipped and the first channel with the ID wins; without a configuration the
    // result is null.
    for (const ChannelPtr &channel : m_configuration->channels()) {
        if (channel && channel->id() == id)
            return channel.get();
    }
    return nullptr;
}

void FormHealth::updateGrid(bool doMaster, int boosterId, int channelId) {
    auto id = [this](int value) { return m_string.getFormatInUsa(value, QStringLiteral("0")); };
    if (doMaster) {
        printOnCell(1, 0, m_string.seleziona(QStringLiteral("Head unit"), QStringLiteral("Unità di testa")));
        printOnCell(1, 1, QStringLiteral("-"));
        printOnCell(1, 2, m_system ? m_system->masterVersion() : QString());
        printOnCell(1, 3, masterVoltage());
        printOnCell(1, 4, masterTemperature());
    }
    // A boosterId of 0 leaves the boosters alone, -1 rewrites IDs 1 to 8, and any other value
    // rewrites only that ID. A booster's row comes from its position in the list, not from its ID.
    if (boosterId != 0 && m_system) {
        const BoosterList &boosters = m_system->boosters();
        const int first = boosterId == -1 ? 1 : boosterId;
        const int last = boosterId == -1 ? 8 : boosterId;
        for (int b = first; b <= last; ++b) {
            for (size_t position = 0; position < boosters.size(); ++position) {
                const BoosterPtr &booster = boosters[position];
                if (!booster || booster->id() != b)
                    continue;
                const int row = 2 + static_cast<int>(position);
                printOnCell(row, 0, QStringLiteral("Booster"));
                printOnCell(row, 1, id(booster->id()));
                printOnCell(row, 2, booster->boosterVersion());
                printOnCell(row, 3, booster->voltage());
                printOnCell(row, 4, booster->temperature());
                // Only the first booster with a matching ID is written.
                break;
            }
        }
    }
    if (channelId != 0 && m_configuration) {
        const int boosters = m_system ? static_cast<int>(m_system->boosters().size()) : 0;
        int enabledBefore = 0;
        for (const ChannelPtr &channel : m_configuration->channels()) {
            if (!channel || !channel->enabling())
                continue;
            // The counter advances for every enabled channel before the filter below, so a
            // single-channel update lands on the same row a full update gives that channel.
            const int row = boosters + 2 + enabledBefore;
            ++enabledBefore;
            // A single ID matches by pointer to the first channel with that ID, so a later
            // duplicate is rewritten only by a full update.
            if (channelId != -1 && channel.get() != getChannelById(channelId))
                continue;
            printOnCell(row, 0, m_string.seleziona(QStringLiteral("Module"), QStringLiteral("Modulo")));
            printOnCell(row, 1, id(channel->id()));
            printOnCell(row, 2, channel->channelVersion());
            // Voltage is shown only for 24-bit channels, and the temperature column is always a
            // dash for modules.
            printOnCell(row, 3, channel->is24Bit() ? channel->voltage() : QStringLiteral("-"));
            printOnCell(row, 4, QStringLiteral("-"));
        }
    }
}

void FormHealth::lCommunication_masterHealthChanged(int communicationResult, const QString &,
                                                    const QString &internalVoltage,
                                                    const QString &temperature) {
    // A zero result is a good answer; any other result replaces both values with dashes, so an old
    // reading is not left looking current.
    if (communicationResult == 0) {
        masterVoltage() = internalVoltage;
        masterTemperature() = temperature;
    } else {
        masterVoltage() = QStringLiteral("-");
        masterTemperature() = QStringLiteral("-");
    }
    // Only the head-unit row is redrawn; before the first show the values are just stored.
    if (m_loaded)
        updateGrid(true, 0, 0);
}

void FormHealth::lCommunication_boosterHealthChanged(int communicationResult, int id, const QString &,
                                                     const QString &temperature, const QString &voltage) {
    if (!m_system)
        return;
    // Unknown IDs are dropped; the booster object keeps its values for later full redraws.
    const BoosterPtr booster = getBoosterById(*m_system, static_cast<int16_t>(id));
    if (!booster)
        return;
    booster->setTemperature(communicationResult == 0 ? temperature : QStringLiteral("-"));
    booster->setVoltage(communicationResult == 0 ? voltage : QStringLiteral("-"));
    if (m_loaded)
        updateGrid(false, id, 0);
}

void FormHealth::lCommunication_channelHealthChanged(int communicationResult, int id, const QString &,
                                                     const QString &internalVoltage) {
    classChannelOrvano *channel = getChannelById(id);
    if (!channel)
        return;
    channel->setVoltage(communicationResult == 0 ? internalVoltage : QStringLiteral("-"));
    if (m_loaded)
        updateGrid(false, 0, id);
}

void FormHealth::lEvents_brokenEvent() {
    // Once broken, Break stays disabled until initialize on a loaded window enables it again.
    cmdBreak->setEnabled(false);
}

void FormHealth::Form_Activate() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Activate"));
    // m_polling stops a further show from nesting a second loop while one is still running.
    if (!m_start || m_polling)
        return;
    m_start = false;
    // When any of the four collaborators is missing, no polling happens, and because m_start is
    // already false the next show won't retry.
    if (!lEvents || !m_communication || !m_system || !m_configuration)
        return;
    m_active = true;
    m_polling = true;
    ClassEvents *events = lEvents;
    while (!events->isBreak()) {
        const double passStart = Clock::monotonic();
        ModuleSeriale::pollingHealth(*m_communication, *m_system, events, m_configuration->channels(),
                                     m_buzzer);
        // The loop depends on WaitLoop::pass between polls so that Break, Exit and the health
        // signals can be handled while it runs.
        WaitLoop::pass(true);
        // Nothing connected: every question fails at once; ask again a little later.
        WaitLoop::paceFailedPass(passStart, m_communication->lastResult() != 0,
                                 [events] { return events->isBreak(); });
    }
    m_polling = false;
    // Broken: the window stays, still, with the last values until the user leaves.
    while (!events->formClose())
        WaitLoop::pass(true);
    m_active = false;
    // done also disconnects the signals before closing.
    done(QDialog::Rejected);
}

void FormHealth::cmdBreak_Click() {
    if (lEvents)
        lEvents->broken();
}

void FormHealth::cmdExit_Click() {
    // While the loop runs it owns the ending: Exit only reports the close, and the loop's wait for
    // formClose then calls done.
    if (lEvents && m_active) {
        lEvents->closed();
        return;
    }
    if (lEvents)
        lEvents->closed();
    done(QDialog::Rejected);
}

void FormHealth::closeEvent(QCloseEvent *event) {
    // The close box is routed through Exit, so a running loop ends itself instead of the dialog
    // closing under it.
    event->ignore();
    cmdExit_Click();
}

void FormHealth::reject() {
    // The first reject, from Esc for instance, breaks the polling; once events reports a break, a
    // further one exits.
    if (lEvents && !lEvents->isBreak())
        cmdBreak_Click();
    else
        cmdExit_Click();
}

void FormHealth::done(int result) {
    // Disconnecting first keeps late health signals from updating a finished window.
    unsubscribe();
    QDialog::done(result);
}

void FormHealth::unsubscribe() {
    if (m_communication)
        disconnect(m_communication, nullptr, this, nullptr);
    if (lEvents)
        disconnect(lEvents, nullptr, this, nullptr);
}
