/*
 * Runs the gain editor over a working copy of the channel gains. On first show, Form_Load reads
 * the channel count and copies each channel's gain into m_gains, which is indexed 1 to n; a gain
 * that is not a valid table row is copied as 0. Pointing into the chart, dragging across it,
 * clicking the list and pressing Shift with the arrows all change m_gains or the selection, and
 * each change redraws the chart through disegna. Ok writes m_gains into every channel record, and
 * reject first compares the records with the copy and asks. initialize must run before the dialog
 * is shown, because Form_Load reads what it stores.
 */
#include "FormGain.h"

#include "ClassConfiguration.h"
#include "ClassLabels.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "Vb.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Form - FormGain");
constexpr int kRows = GainTable::kRows; // 19 rows, 0 at the bottom
const QColor kDisabledColumn(192, 192, 192);
const QColor kDisabledBar(128, 128, 128);
// The white band and column lines need a chart that is not white itself.
const QColor kChartBackground(176, 196, 222);
} // namespace

// m_gainTable is a value member, so the window keeps its own copy of the table it is given.
FormGain::FormGain(const GainTable &gainTable, QWidget *parent) : QDialog(parent), m_gainTable(gainTable) {
    setWindowTitle(QStringLiteral("Channel Gain"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    Label3 = new QLabel(QStringLiteral("ID Channel"), this);
    LabelCanale = new QLabel(this);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    Label1 = new QLabel(QStringLiteral("Unity of measure "), this);
    List1 = new QListWidget(this);
    // List1 only shows the unit of measure and takes no input.
    List1->setEnabled(false);
    List1->setFixedHeight(24);
    Label2 = new QLabel(QStringLiteral("Gain"), this);
    LstGuadagni = new QListWidget(this);
    LstGuadagni->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ChkApplicaATutti = new QCheckBox(QStringLiteral("Apply to all channels"), this);
    pctLabel = new PictureBox(this);
    pctLabel->setFixedHeight(20);
    pctLabel->setScaleMode(PictureBox::vbPixels);
    Picture1 = new PictureBox(this);
    Picture1->setScaleMode(PictureBox::vbPixels);
    Picture1->setAutoRedraw(true);
    Picture1->setMouseTracking(true);
    Picture1->setBackColor(kChartBackground);
    Picture1->setMinimumSize(200, 150);
    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
    CmdOk->setAutoDefault(false);
    CmdAnnulla->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    auto *channelRow = new QHBoxLayout;
    channelRow->addWidget(Label3);
    channelRow->addWidget(LabelCanale);
    left->addLayout(channelRow);
    left->addWidget(HScroll1);
    left->addWidget(Label1);
    left->addWidget(List1);
    left->addWidget(Label2);
    left->addWidget(LstGuadagni, 1);
    left->addWidget(ChkApplicaATutti);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(pctLabel);
    right->addWidget(Picture1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdAnnulla);
    auto *grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The starting size works out to 640 by 440 pixels.
    resize(9600 / 15, 6600 / 15);

    connect(Picture1, &PictureBox::mouseDown, this, &FormGain::Picture1_MouseDown);
    connect(Picture1, &PictureBox::mouseMove, this, &FormGain::Picture1_MouseMove);
    connect(Picture1, &PictureBox::mouseUp, this, &FormGain::Picture1_MouseUp);
    // Before the first show, no channel count or gains have been loaded, so a resize redraws
    // nothing; showEvent draws both pictures once Form_Load has run.
    connect(Picture1, &PictureBox::resized, this, [this] {
        if (m_loaded)
            disegna();
    });
    connect(pctLabel, &PictureBox::resized, this, [this] {
        if (m_loaded)
            drawLabels();
    });
    // A click is a press and a release on a row: moving the selection with the keys applies nothing.
    connect(LstGuadagni, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { LstGuadagni_Click(LstGuadagni->row(item)); });
    connect(HScroll1, &QScrollBar::valueChanged, this, &FormGain::HScroll1_Change);
    connect(CmdOk, &QPushButton::clicked, this, &FormGain::CmdOk_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FormGain::CmdAnnulla_Click);

    // The window sees the keys before its controls.
    installEventFilter(this);
    // Only the widgets that exist at this point get the filter, and eventFilter ignores keys until
    // the window has loaded.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

FormGain::~FormGain() = default;

// Only stores its arguments. A null configuration makes Form_Load see 0 channels, and a selection
// outside 1 to n is replaced by 1 at load.
void FormGain::initialize(int16_t selectedChannel, ClassConfiguration *configuration, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_initialSelection = selectedChannel;
    m_configuration = configuration;
    m_string.setLingua(language);
}

// Returns 0 for any position outside 1 to n, which includes every position before the load and
// position 0.
int16_t FormGain::workingGain(int position) const {
    if (position < 1 || position > m_n)
        return 0;
    return m_gains[static_cast<size_t>(position)];
}

// Form_Load runs on the first show only, so showing the window again keeps the gains already
// edited.
void FormGain::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        Form_Load();
        m_loaded = true;
        disegna();
        drawLabels();
    }
}

void FormGain::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // Without a configuration, n is 0, and the chart, the labels and the input handlers all do
    // nothing.
    m_n = m_configuration ? m_configuration->getNumberOfChannels() : 0;
    SetLanguage();
    List1->clear();
    List1->addItem(m_string.seleziona(QStringLiteral("db  (factor)"), QStringLiteral("db (fattore)")));
    LstGuadagni->clear();
    // Fills the list from the highest row down, so list index i shows row kRows-1-i; for example,
    // index 0 shows row 18 and index 18 shows row 0.
    for (int row = kRows - 1; row >= 0; --row)
        LstGuadagni->addItem(m_gainTable.stringa_guadagno(row, false));
    // The guard stops valueChanged from setRange from reaching HScroll1_Change. The maximum is
    // kept at 1 or more so the range stays valid when there are no channels.
    m_settingScroll = true;
    HScroll1->setRange(1, m_n < 1 ? 1 : m_n);
    m_settingScroll = false;
    // The working copy has n+1 entries. A stored gain that is replaced by 0 here then differs from
    // its record, so areChangedGains reports it.
    m_gains.assign(static_cast<size_t>(m_n) + 1, 0);
    for (int i = 1; i <= m_n; ++i) {
        const int16_t g = m_configuration->getChannel(i)->gain();
        m_gains[static_cast<size_t>(i)] = GainTable::isValidRow(g) ? g : 0;
    }
    // For example, with 8 channels an initial selection of 12 becomes 1. With no channels,
    // position 1 is selected and its gain reads as 0.
    int16_t start = m_initialSelection;
    if (start < 1 || start > m_n)
        start = 1;
    ImpostaCanale(start);
    ImpostaGuadagno(workingGain(start));
}

void FormGain::SetLanguage() {
    // The English texts are the ones the constructor set; only the Italian captions are given
    // here.
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Guadagno del canale")));
    m_string.setCaption(Label3, QStringLiteral("ID Canale"));
    m_string.setCaption(Label1, QStringLiteral("Unità di misura"));
    m_string.setCaption(Label2, QStringLiteral("Guadagno"));
    m_string.setCaption(ChkApplicaATutti, QStringLiteral("Applica a tutti i canali"));
    m_string.setCaption(CmdOk, QStringLiteral("Ok"));
    m_string.setCaption(CmdAnnulla, QStringLiteral("Annulla"));
}

// Computes floor(n*x/w)+1 in float and clamps it to 1..n. For example, with n=10 and w=500, x=120
// gives floor(2.4)+1 = 3, and x=500 gives 11, which is clamped to 10. An empty chart or no
// channels gives 1.
int16_t FormGain::channelAt(double x, double w, int16_t n) {
    if (n < 1 || w <= 0)
        return 1;
    const float k = std::floor(static_cast<float>(n) * static_cast<float>(x) / static_cast<float>(w));
    int position = static_cast<int>(k) + 1;
    // The right edge belongs to the last column.
    if (position < 1)
        position = 1;
    if (position > n)
        position = n;
    return static_cast<int16_t>(position);
}

// y is measured down from the top, so the row counts up from the bottom: floor((h-y)*19/h),
// clamped to 0..18. For example, with h=190, y=100 gives row 9, y=189 gives row 0, and y=0 gives
// 19, which is clamped to 18.
int16_t FormGain::gainRowAt(double y, double h) {
    if (h <= 0)
        return 0;
    const float g =
        std::floor((static_cast<float>(h) - static_cast<float>(y)) * kRows / static_cast<float>(h));
    int row = static_cast<int>(g);
    if (row < 0)
        row = 0;
    if (row > kRows - 1)
        row = kRows - 1;
    return static_cast<int16_t>(row);
}

int16_t FormGain::getIndexChannel(double x) const {
    return channelAt(x, Picture1->scaleWidth(), m_n);
}

int16_t FormGain::y2guadagno(double y) const {
    return gainRowAt(y, Picture1->scaleHeight());
}

// When "Apply to all channels" is ticked, every channel gets the row and the position is not used;
// otherwise a position outside 1 to n changes nothing.
void FormGain::applyGain(int16_t row, int16_t position) {
    if (ChkApplicaATutti->isChecked()) {
        for (int i = 1; i <= m_n; ++i)
            m_gains[static_cast<size_t>(i)] = row;
    } else if (position >= 1 && position <= m_n) {
        m_gains[static_cast<size_t>(position)] = row;
    }
}

// setValue runs under the guard, so moving the scroll bar from code does not come back through
// HScroll1_Change as a second step.
void FormGain::ImpostaCanale(int16_t position) {
    m_selected = position;
    m_settingScroll = true;
    HScroll1->setValue(position);
    m_settingScroll = false;
    LabelCanale->setText(QString::number(position));
}

// Row r sits at list index kRows-1-r. setCurrentRow only highlights the row; it does not emit
// itemClicked, so no gain is applied.
void FormGain::ImpostaGuadagno(int16_t row) {
    if (GainTable::isValidRow(row))
        LstGuadagni->setCurrentRow(kRows - 1 - row);
}

// Stops at the scroll bar's maximum, which is n, or 1 when there are no channels;
// findPreviousChannel stops at 1 in the same way.
int16_t FormGain::findNextChannel(int16_t position) const {
    return position + 1 > HScroll1->maximum() ? static_cast<int16_t>(HScroll1->maximum())
                                              : static_cast<int16_t>(position + 1);
}

int16_t FormGain::findPreviousChannel(int16_t position) const {
    return position - 1 < HScroll1->minimum() ? static_cast<int16_t>(HScroll1->minimum())
                                              : static_cast<int16_t>(position - 1);
}

// Draws in this order: grey backgrounds for disabled channels, then the bars, then the white row
// and column lines on top. Column i spans (i-1)*w/n to i*w/n, the same split that channelAt uses.
// A bar reaches (gain+1)*h/19, so row 0 still fills one band; for example, with h=190 a gain of 4
// has its top at 190-50 = 140.
void FormGain::disegna() {
    Picture1->cls();
    if (m_n < 1 || !m_configuration) {
        Picture1->refresh();
        return;
    }
    const float w = static_cast<float>(Picture1->scaleWidth());
    const float h = static_cast<float>(Picture1->scaleHeight());
    const float n = static_cast<float>(m_n);
    for (int i = 1; i <= m_n; ++i) {
        if (!m_configuration->getChannel(i)->enabling())
            Picture1->box((i - 1) * w / n, 0, i * w / n, h, kDisabledColumn, true);
    }
    for (int i = 1; i <= m_n; ++i) {
        const bool enabled = m_configuration->getChannel(i)->enabling();
        const float top = h - (workingGain(i) + 1) * h / kRows;
        Picture1->box((i - 1) * w / n, h, i * w / n, top, enabled ? QColor(Qt::black) : kDisabledBar, true);
    }
    for (int r = 0; r < kRows; ++r) {
        const float y = h - (r + 1) * h / kRows;
        Picture1->line(0, y, w, y, Qt::white);
    }
    for (int i = 1; i <= m_n; ++i) {
        const float x = i * w / n;
        Picture1->line(x, 0, x, h, Qt::white);
    }
    Picture1->refresh();
}

// The value scale runs from 0.5 to n+0.5, so each channel number i sits half a unit inside both
// ends. m_shownNumbers is rebuilt after drawing, because the labels' visibility is only settled
// during drawOnPicturebox.
void FormGain::drawLabels() {
    // The label service places the numbers centred on their columns and leaves
    // out a number that would overlap one already printed.
    if (!m_labels) {
        m_labels = std::make_unique<ClassLabels>();
        m_labels->initialize(pctLabel, true);
    }
    m_labels->clear();
    m_labels->setValueScale(0.5, m_n + 0.5);
    m_labels->setGraphicScale(0, pctLabel->scaleWidth());
    for (int i = 1; i <= m_n; ++i)
        m_labels->addOnPicturebox(i, ModuleStrings::getChannelString(i, m_string.lingua(), false, true), true,
                                  false, false, true, false, false);
    m_labels->drawOnPicturebox(false);
    m_shownNumbers.clear();
    for (const ClassLabel &label : m_labels->entries())
        if (label.labelVisibility())
            m_shownNumbers.push_back(static_cast<int16_t>(label.labelValue()));
    pctLabel->refresh();
}

// Dereferences m_configuration, so callers must check it first, as reject does.
bool FormGain::areChangedGains() const {
    for (int i = 1; i <= m_n; ++i) {
        if (m_configuration->getChannel(i)->gain() != workingGain(i))
            return true;
    }
    return false;
}

// Returns the answer to a Yes/No/Cancel question, and reject acts on it.
int FormGain::doApply() {
    const QString text =
        m_string.seleziona(QStringLiteral("The gains are changed.\r\nDo you want apply them?"),
                           QStringLiteral("I guadagni sono cambiati.\r\nVuoi applicarli?"));
    return Dialogs::msgBox(text, Dialogs::vbYesNoCancel | Dialogs::vbQuestion,
                           m_string.seleziona(QStringLiteral("Gain"), QStringLiteral("Guadagno")));
}

// Writes every position 1 to n, changed or not; requires a configuration.
void FormGain::applyNewGains() {
    ModuleError::Trace trace(kObject, QStringLiteral("applyNewGains"));
    for (int i = 1; i <= m_n; ++i)
        m_configuration->getChannel(i)->setGain(workingGain(i));
}

// Shared by a press and a drag: it applies the row under the pointer, moves the selection to that
// column, highlights the row in the list and redraws.
void FormGain::pointOnChart(double x, double y) {
    const int16_t k = getIndexChannel(x);
    const int16_t g = y2guadagno(y);
    applyGain(g, k);
    ImpostaCanale(k);
    ImpostaGuadagno(g);
    disegna();
}

// Any mouse button starts the drag; the button and shift arguments are not read.
void FormGain::Picture1_MouseDown(int, int, double x, double y) {
    if (m_n < 1)
        return;
    pointOnChart(x, y);
    m_dragging = true;
}

// The tooltip follows the pointer even when no button is down. Points outside the chart are
// dropped rather than clamped, so a drag pauses while the pointer is outside and resumes when it
// comes back.
void FormGain::Picture1_MouseMove(int, int, double x, double y) {
    const double w = Picture1->scaleWidth();
    const double h = Picture1->scaleHeight();
    if (m_n < 1 || x < 0 || x >= w || y < 0 || y >= h)
        return;
    const int16_t k = getIndexChannel(x);
    const int16_t g = y2guadagno(y);
    Picture1->setToolTip(m_string.seleziona(QStringLiteral("Ch:"), QStringLiteral("Can:")) +
                         QString::number(k) + QStringLiteral(" - ") +
                         m_string.seleziona(QStringLiteral("Gain:"), QStringLiteral("guadagno:")) +
                         m_gainTable.stringa_guadagno(g, false));
    if (m_dragging)
        pointOnChart(x, y);
}

void FormGain::Picture1_MouseUp(int, int, double, double) {
    m_dragging = false;
}

// Turns the list index back into a row; for example, index 0 gives row 18. The row goes to the
// selected channel, or to all channels when the box is ticked.
void FormGain::LstGuadagni_Click(int listIndex) {
    if (listIndex < 0 || listIndex >= kRows || m_n < 1)
        return;
    applyGain(static_cast<int16_t>(kRows - 1 - listIndex), m_selected);
    disegna();
}

// Moves one channel from the current selection however far the value jumped. For example, with
// channel 3 selected, a page click that sets the value to 8 selects 4, and ImpostaCanale puts the
// bar back at 4.
void FormGain::HScroll1_Change(int value) {
    if (m_settingScroll || m_n < 1)
        return;
    int16_t position = m_selected;
    if (value > m_selected)
        position = findNextChannel(m_selected);
    else if (value < m_selected)
        position = findPreviousChannel(m_selected);
    ImpostaCanale(position);
    ImpostaGuadagno(workingGain(position));
}

// Only Shift, Control and Alt count, so modifiers such as the keypad flag do not stop a match. A
// return of false lets the key go on to the focused control.
bool FormGain::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Requiring n >= 1 keeps m_selected within 1 to n, so the m_gains index below stays in range.
    if (held == Qt::ShiftModifier && m_n >= 1) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int16_t position =
                key == Qt::Key_Left ? findPreviousChannel(m_selected) : findNextChannel(m_selected);
            ImpostaCanale(position);
            ImpostaGuadagno(workingGain(position));
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The row starts from the highlighted list row, not from m_gains, and moves by one,
            // clamped to 0..18.
            int row = kRows - 1 - LstGuadagni->currentRow();
            row += key == Qt::Key_Up ? 1 : -1;
            if (row > kRows - 1)
                row = kRows - 1;
            if (row < 0)
                row = 0;
            // Shift and the arrows set the selected channel alone, whatever "Apply to all channels" says.
            m_gains[static_cast<size_t>(m_selected)] = static_cast<int16_t>(row);
            ImpostaGuadagno(static_cast<int16_t>(row));
            disegna();
            return true;
        }
        default:
            break;
        }
    }
    // Return, Enter and Esc work with no modifier or with Shift alone.
    if (held == Qt::NoModifier || held == Qt::ShiftModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmdOk_Click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return false;
}

// A key that handleKey consumes never reaches the focused widget; for example, Return in the gain
// list presses Ok.
bool FormGain::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && m_loaded) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handleKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Ok writes the working gains without asking, even when nothing changed.
void FormGain::CmdOk_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdOk_Click"));
    if (m_configuration)
        applyNewGains();
    done(QDialog::Accepted);
}

// The Cancel button closes as rejected directly, without going through reject, so changed gains
// are dropped without a question.
void FormGain::CmdAnnulla_Click() {
    done(QDialog::Rejected);
}

// Yes writes the gains and accepts, No rejects, and Cancel returns with the dialog still open.
// With no changes, no configuration or no load yet, the dialog simply closes as rejected.
void FormGain::reject() {
    ModuleError::Trace trace(kObject, QStringLiteral("reject"));
    if (m_configuration && m_loaded && areChangedGains()) {
        const int answer = doApply();
        if (answer == Dialogs::vbYes) {
            applyNewGains();
            done(QDialog::Accepted);
        } else if (answer == Dialogs::vbNo) {
            done(QDialog::Rejected);
        }
        return;
    }
    done(QDialog::Rejected);
}
