/*
 * Shows the result of a system scan: one cell for the head unit and eight for the boosters in
 * table widgets, plus up to 255 channel cells drawn on a PictureBox. initializeForRecognize
 * connects the link's signals, and the first show loads the window and starts the scan through
 * m_firstShow. During a scan, sendCommand marks a cell "?" when its version request goes out, and
 * the version-changed signals replace that mark with the answer or "-". Break, Exit, Esc and the
 * close box set flags on the run's ClassEvents, and after ModuleSeriale::recognizeSystem returns,
 * a close flag closes the window. Every close goes through done, which drops the link connections.
 */
#include "FormSystem.h"

#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "ClassSystem.h"
#include "KeyPreview.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleSeriale.h"
#include "PictureBox.h"
#include "WindowOwner.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

using ModuleControls::twipsRect;

const QString kObject = QStringLiteral("Form - FormSystem");
// Colour of the channel table's grid lines.
const QColor kGridLines(192, 192, 192);

// Commands announced by the link before they go out.
constexpr int kCommandMasterVersion = 9;
// These codes, together with kCommandMasterVersion, choose which table lCommunication_sendCommand
// marks as waiting.
constexpr int kCommandBoosterVersion = 4;
constexpr int kCommandChannelVersion = 17;

// Bold 12-point font for the three labels and the three buttons.
QFont buttonFont() {
    QFont f(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

// A one-row grid whose cells cannot be selected, sized to its cells.
void setUpGrid(QTableWidget *grid, int columns, int widthPixels) {
    grid->setRowCount(1);
    grid->setColumnCount(columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setEnabled(false);
    // Disabled only so that nothing can be selected: the texts keep their colour.
    QPalette palette = grid->palette();
    // Copies the active colours into the disabled group, so the disabled grid draws like an
    // enabled one.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Base})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    grid->setPalette(palette);
    const int frame = 2 * grid->frameWidth();
    // The frame on both sides is subtracted first and the rest is split evenly. For example, 8
    // booster columns in 7845/15 = 523 pixels with a 1-pixel frame give (523 - 2) / 8 = 65 pixels
    // each; the remainder is dropped.
    const int columnWidth = (widthPixels - frame) / columns;
    for (int c = 0; c < columns; ++c) {
        grid->setColumnWidth(c, columnWidth);
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(0, c, item);
    }
    // 375 twips is 25 pixels for the whole grid, so the row gets 25 pixels minus the two frame
    // edges.
    grid->setRowHeight(0, 375 / 15 - frame);
    // The grid is resized to exactly its cells plus the frame, e.g. 65 * 8 + 2 = 522 pixels wide
    // for the boosters, so no blank strip or scrolling is left.
    grid->resize(columnWidth * columns + frame, grid->rowHeight(0) + frame);
}

} // namespace

FormSystem::FormSystem(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("System"));
    // The close box acts as Exit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 10020 by 7785 twips give a fixed window of 668 by 519 pixels.
    setFixedSize(10020 / 15, 7785 / 15);
    const QFont bold = buttonFont();

    lblHeadUnit = new QLabel(QStringLiteral("Head Unit"), this);
    lblHeadUnit->setGeometry(twipsRect(90, 90, 1905, 285));
    grdMaster = new QTableWidget(this);
    // The grids are only placed here; setUpGrid sizes them in Form_Load.
    grdMaster->move(2070 / 15, 45 / 15);
    lblBooster = new QLabel(QStringLiteral("Boosters"), this);
    lblBooster->setGeometry(twipsRect(90, 540, 1905, 285));
    grdBoosters = new QTableWidget(this);
    grdBoosters->move(2070 / 15, 495 / 15);
    lblModule = new QLabel(QStringLiteral("Channels"), this);
    lblModule->setGeometry(twipsRect(90, 945, 9825, 285));
    pctChannels = new PictureBox(this);
    pctChannels->move(90 / 15, 1305 / 15);
    // 655 by 385 pixels, which drawChannelTable divides into kChannelRows by kChannelColumns
    // cells.
    pctChannels->setPixelSize(9825 / 15, 5775 / 15);
    cmdRecognize = new QPushButton(QStringLiteral("Recognize"), this);
    cmdRecognize->setGeometry(twipsRect(90, 7245, 2175, 420));
    cmdBreak = new QPushButton(QStringLiteral("Break"), this);
    cmdBreak->setGeometry(twipsRect(4455, 7200, 2535, 510));
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setGeometry(twipsRect(7380, 7200, 2535, 510));
    for (QLabel *l : {lblHeadUnit, lblBooster, lblModule}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(bold);
    }
    for (QPushButton *b : {cmdRecognize, cmdBreak, cmdExit}) {
        b->setFont(bold);
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Break can be used only while a scan runs; runRecognition turns it on and off.
    cmdBreak->setEnabled(false);

    connect(cmdRecognize, &QPushButton::clicked, this, &FormSystem::cmdRecognize_Click);
    connect(cmdBreak, &QPushButton::clicked, this, &FormSystem::cmdBreak_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FormSystem::cmdExit_Click);
    // The window sees its keys before its controls (the channel table would
    // keep them): Esc breaks a run, then leaves.
    new KeyPreview(this, [this](QKeyEvent *event) {
        // Only a bare Esc is handled. reject then breaks a running scan, marks an already broken
        // scan to close, or closes the idle window. Returning false leaves every other key to the
        // focused control.
        if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
            return false;
        reject();
        return true;
    });
}

FormSystem::~FormSystem() {
    unsubscribe();
}

void FormSystem::initializeForRecognize(ClassSystem *system, ClassCommunication *communication,
                                        ClassEvents *events, int language, bool automaticSearch,
                                        const std::optional<ChannelIdList> &channelsToRecognize) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeForRecognize"));
    // Disconnects from the link of any earlier call before connecting again, so a repeated call
    // does not deliver each signal twice.
    unsubscribe();
    m_communication = communication;
    if (communication) {
        connect(communication, &ClassCommunication::sendCommand, this,
                &FormSystem::lCommunication_sendCommand);
        connect(communication, &ClassCommunication::masterVersionChanged, this,
                &FormSystem::lCommunication_masterVersionChanged);
        connect(communication, &ClassCommunication::boosterVersionChanged, this,
                &FormSystem::lCommunication_boosterVersionChanged);
        connect(communication, &ClassCommunication::channelVersionChanged, this,
                &FormSystem::lCommunication_channelVersionChanged);
    }
    m_system = system;
    // runRecognition replaces this ClassEvents with one of its own for each run and clears it
    // afterwards.
    lEvents = events;
    m_string.setLingua(language);
    m_automaticSearch = automaticSearch;
    // Kept for the scan started on the first show. A scan started with Recognize ignores it.
    m_channelsToRecognize = channelsToRecognize;
}

void FormSystem::showModal() {
    exec();
}

void FormSystem::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Form_Load and the first scan, with the list given to initializeForRecognize, are handed to
    // m_firstShow. The link's signals are ignored until it reports the window as loaded.
    m_firstShow.shown(
        this, [this] { Form_Load(); }, [this] { runRecognition(m_channelsToRecognize); });
}

void FormSystem::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // The head unit grid gets one cell of 1095/15 = 73 pixels; the booster grid gets eight cells.
    setUpGrid(grdMaster, 1, 1095 / 15);
    setUpGrid(grdBoosters, 8, 7845 / 15);
    pctChannels->setScaleMode(PictureBox::vbPixels);
    pctChannels->setAutoRedraw(true);
    pctChannels->setBackColor(backgroundColor());
    // Empty texts mark every channel cell as not yet asked, so drawChannelTable draws only the
    // grid lines.
    m_channelTexts.fill(QString());
    m_channelColors.fill(backgroundColor());
    drawChannelTable();
    setLanguage();
}

void FormSystem::setLanguage() {
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Sistema")));
    m_string.setCaption(cmdBreak, QStringLiteral("Interrompi"));
    m_string.setCaption(cmdExit, QStringLiteral("Esci"));
    m_string.setCaption(cmdRecognize, QStringLiteral("Scansiona"));
    m_string.setCaption(lblBooster, QStringLiteral("Boosters"));
    m_string.setCaption(lblHeadUnit, QStringLiteral("Unità di testa"));
    m_string.setCaption(lblModule, QStringLiteral("Canali"));
}

QColor FormSystem::backgroundColor() const {
    // The grid's base colour is used for cells without an answer and for IDs outside a table.
    return grdBoosters->palette().color(QPalette::Base);
}

QString FormSystem::masterCellText() const {
    return grdMaster->item(0, 0) ? grdMaster->item(0, 0)->text() : QString();
}

QString FormSystem::boosterCellText(int id) const {
    // Booster ID 1..8 maps to column id - 1. Other IDs, or a missing item, give an empty text.
    const QTableWidgetItem *item = id >= 1 && id <= 8 ? grdBoosters->item(0, id - 1) : nullptr;
    return item ? item->text() : QString();
}

QColor FormSystem::boosterCellColor(int id) const {
    const QTableWidgetItem *item = id >= 1 && id <= 8 ? grdBoosters->item(0, id - 1) : nullptr;
    // A cell that was never given a background has no brush, so it counts as the base colour.
    if (!item || item->background().style() == Qt::NoBrush)
        return backgroundColor();
    return item->background().color();
}

QString FormSystem::channelCellText(int id) const {
    // Channel ID 1..255 is index id - 1 in the arrays. Outside that range the text is empty and
    // the colour is the background.
    return id >= 1 && id <= 255 ? m_channelTexts[static_cast<size_t>(id - 1)] : QString();
}

QColor FormSystem::channelCellColor(int id) const {
    return id >= 1 && id <= 255 ? m_channelColors[static_cast<size_t>(id - 1)] : backgroundColor();
}

void FormSystem::drawChannelTable() {
    pctChannels->cls();
    const int w = pctChannels->pixelWidth();
    const int h = pctChannels->pixelHeight();
    // Only the inner lines are drawn. Line k lies at w * k / kChannelColumns, so with integer
    // division the cell widths differ by at most one pixel.
    for (int k = 1; k < kChannelColumns; ++k) {
        const int x = w * k / kChannelColumns;
        pctChannels->line(x, 0, x, h, kGridLines);
    }
    for (int k = 1; k < kChannelRows; ++k) {
        const int y = h * k / kChannelRows;
        pctChannels->line(0, y, w, y, kGridLines);
    }
    // Cells with empty text keep the cleared background. Cells with text are repainted from the
    // stored arrays.
    for (int i = 0; i < kChannelRows * kChannelColumns; ++i) {
        if (!m_channelTexts[static_cast<size_t>(i)].isEmpty())
            paintChannelCell(i);
    }
    pctChannels->refresh();
}

void FormSystem::paintChannelCell(int index) {
    const int w = pctChannels->pixelWidth();
    const int h = pctChannels->pixelHeight();
    // Index 0 is the top-left cell, and cells fill each row from left to right.
    const int row = index / kChannelColumns;
    const int column = index % kChannelColumns;
    const int x0 = w * column / kChannelColumns;
    const int x1 = w * (column + 1) / kChannelColumns;
    const int y0 = h * row / kChannelRows;
    const int y1 = h * (row + 1) / kChannelRows;
    // The fill stays one pixel inside the cell's lines, so the grid lines remain visible.
    pctChannels->box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, m_channelColors[static_cast<size_t>(index)], true);
    const QString &text = m_channelTexts[static_cast<size_t>(index)];
    if (!text.isEmpty()) {
        // The text is centred. For example, a cell from x0 = 0 to x1 = 65 with text 40 pixels wide
        // starts at (0 + 65 - 40) / 2 = 12.5.
        pctChannels->setCurrentX((x0 + x1 - pctChannels->textWidth(text)) / 2.0);
        pctChannels->setCurrentY((y0 + y1 - pctChannels->textHeight(text)) / 2.0);
        // Transparent text keeps the cell's fill visible behind the letters.
        pctChannels->setFontTransparent(true);
        pctChannels->print(text, false);
    }
}

void FormSystem::updateGrid(Table table, int id, int state, const QString &answer, bool putIdInFront) {
    QString text;
    QColor color = backgroundColor();
    // State 1 shows the answer in the answered colour. State -1 shows "-" and any other state
    // shows "?", both on the background. With putIdInFront, ID 12 in state -1 gives "12: -".
    if (state == 1) {
        text = answer;
        color = answeredColor();
    } else if (state == -1) {
        text = QStringLiteral("-");
    } else {
        text = QStringLiteral("?");
    }
    if (putIdInFront)
        text = QString::number(id) + QStringLiteral(": ") + text;
    if (table == Table::Channels) {
        if (id < 1 || id > 255)
            return;
        const size_t index = static_cast<size_t>(id - 1);
        m_channelColors[index] = color;
        m_channelTexts[index] = text;
        paintChannelCell(static_cast<int>(index));
        // Only this one cell is repainted and shown, not the whole table.
        pctChannels->refresh();
        return;
    }
    QTableWidget *grid = table == Table::Master ? grdMaster : grdBoosters;
    // The head unit uses ID 1, its only column. IDs beyond a grid's columns are ignored.
    const int cell = id - 1;
    if (cell < 0 || cell >= grid->columnCount())
        return;
    QTableWidgetItem *item = grid->item(0, cell);
    item->setBackground(color);
    if (item->text() != text)
        item->setText(text);
}

void FormSystem::lCommunication_sendCommand(int commandSent, int id) {
    // Signals that arrive before the load are dropped, because the grids and arrays are not set up
    // yet.
    if (!m_firstShow.loaded())
        return;
    if (commandSent == kCommandMasterVersion)
        updateGrid(Table::Master, 1, 0, QString(), false);
    else if (commandSent == kCommandBoosterVersion)
        updateGrid(Table::Boosters, id, 0, QString(), true);
    else if (commandSent == kCommandChannelVersion)
        updateGrid(Table::Channels, id, 0, QString(), true);
}

void FormSystem::lCommunication_masterVersionChanged(int communicationResult, const QString &answer) {
    // Result 0 means the unit answered; any other result means no answer.
    if (m_firstShow.loaded())
        updateGrid(Table::Master, 1, communicationResult == 0 ? 1 : -1, answer, false);
}

void FormSystem::lCommunication_boosterVersionChanged(int communicationResult, int id,
                                                      const QString &answer) {
    if (m_firstShow.loaded())
        updateGrid(Table::Boosters, id, communicationResult == 0 ? 1 : -1, answer, true);
}

void FormSystem::lCommunication_channelVersionChanged(int communicationResult, int id,
                                                      const QString &answer) {
    if (m_firstShow.loaded())
        updateGrid(Table::Channels, id, communicationResult == 0 ? 1 : -1, answer, true);
}

void FormSystem::runRecognition(const std::optional<ChannelIdList> &channels) {
    ModuleError::Trace trace(kObject, QStringLiteral("runRecognition"));
    // A scan never starts while another one runs, nor without a system and a link.
    if (m_running || !m_system || !m_communication)
        return;
    // Each run gets a new ClassEvents, so a break or close from an earlier run does not carry
    // over. The button handlers reach it through lEvents.
    m_runEvents = std::make_unique<ClassEvents>();
    lEvents = m_runEvents.get();
    m_running = true;
    cmdBreak->setEnabled(true);
    cmdRecognize->setEnabled(false);
    // The whole scan runs inside this call. Break is enabled and Recognize disabled only for its
    // duration.
    m_resultAcquisition = ModuleSeriale::recognizeSystem(*m_communication, *m_system, lEvents,
                                                         m_automaticSearch, true, channels);
    cmdBreak->setEnabled(false);
    cmdRecognize->setEnabled(true);
    m_running = false;
    // The close flag is read before the events object is released. lEvents is cleared first, so
    // later clicks take the idle path.
    const bool close = lEvents->formClose();
    lEvents = nullptr;
    m_runEvents.reset();
    // If a close was requested during the scan by Exit, a second Esc or the close box, the window
    // closes now.
    if (close)
        done(QDialog::Rejected);
}

void FormSystem::cmdRecognize_Click() {
    // A new scan looks at every ID, whatever list the window was given.
    runRecognition(std::nullopt);
}

void FormSystem::cmdBreak_Click() {
    // Outside a scan, Break does nothing.
    if (m_running && lEvents)
        lEvents->broken();
}

void FormSystem::cmdExit_Click() {
    if (m_running && lEvents) {
        // During a scan, Exit only asks the scan to stop and close. runRecognition closes the
        // window once the scan returns.
        lEvents->closed();
        return;
    }
    done(QDialog::Rejected);
}

void FormSystem::reject() {
    if (m_running && lEvents) {
        // The first Esc breaks the scan; the next one also marks it to close.
        if (lEvents->isBreak())
            lEvents->closed();
        else
            lEvents->broken();
        return;
    }
    done(QDialog::Rejected);
}

void FormSystem::closeEvent(QCloseEvent *event) {
    // Like Exit: a running scan stops at its next check and the window then
    // unloads itself.
    if (m_running && lEvents) {
        lEvents->closed();
        event->ignore();
        return;
    }
    event->accept();
    done(QDialog::Rejected);
}

void FormSystem::done(int result) {
    // Every close path ends here, so the link stops calling into the window before it is hidden.
    unsubscribe();
    QDialog::done(result);
}

void FormSystem::unsubscribe() {
    // Removes every connection from the link to this window. m_communication itself stays set.
    if (m_communication)
        disconnect(m_communication, nullptr, this, nullptr);
}

void registerRecognitionWindow() {
    // Hands ModuleSeriale a factory that builds a FormSystem whose parent is
    // WindowOwner::current() at the time the factory is called.
    ModuleSeriale::setRecognitionWindowFactory(
        [] { return std::make_unique<FormSystem>(WindowOwner::current()); });
}
