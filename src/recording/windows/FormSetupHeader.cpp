/*
 * Builds and runs the header editor dialog. The constructor lays out the widgets, wires buttons
 * and menus, sends Ctrl+C to "All" and installs the default coordinate input box. setFileOrvano
 * hands over the recording and resets the reassignment table to identity. The first show runs
 * Form_Load, which fills the fields and the channel grid from the recording once, so the recording
 * must be set before showing. Grid edits go through gridChannels_modifyCell, and Ok validates the
 * reassignment column before copying every field back into the recording and the table.
 */
#include "FormSetupHeader.h"

#include "ClassFileOrvano.h"
#include "ClassGrid.h"
#include "DialogService.h"
#include "FlexGrid.h"
#include "KeyPreview.h"
#include "ModuleClipboard.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleGrid.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The object name given to every trace of this dialog.
const QString kObject = QStringLiteral("Form - FormSetupHeader");
const QString kCrLf = QStringLiteral("\r\n");

ModuleError::Trace trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

// Applied both to input-box answers and to the coordinates stored at Ok, so "1,5" is kept as
// "1.5".
QString commaToPoint(QString s) {
    return s.replace(QLatin1Char(','), QLatin1Char('.'));
}

// A function-local static shared by every editor; each constructor copies it, so
// setDefaultPositionsDialog affects only editors built afterwards.
FormSetupHeader::PositionsDialog &defaultPositionsDialog() {
    static FormSetupHeader::PositionsDialog dialog;
    return dialog;
}

} // namespace

FormSetupHeader::FormSetupHeader(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormSetupHeader"));
    setWindowTitle(QStringLiteral("Header"));
    setModal(true);

    const auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Label1 = label("Label1", "Date");
    Label2 = label("Label2", "Time");
    Label5 = label("Label5", "Shot location X");
    Label6 = label("Label6", "Shot location Y");
    Label7 = label("Label7", "Shot location Z");
    Label3 = label("Label3", "Label");
    Label4 = label("Label4", "Notes");
    Label8 = label("Label8", "Sampling rate");
    Label9 = label("Label9", "Recording time");
    txtData = edit("txtData");
    txtOra = edit("txtOra");
    txtBattutaX = edit("txtBattutaX");
    txtBattutaY = edit("txtBattutaY");
    txtBattutaZ = edit("txtBattutaZ");
    txtEtichetta = edit("txtEtichetta");
    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setFixedHeight(60);
    lblSps = label("lblSps", "");
    lblRecordingTime = label("lblRecordingTime", "");
    grdCanali = new FlexGrid(this);
    grdCanali->setObjectName(QStringLiteral("grdCanali"));
    cmdSpecchia = new QPushButton(QStringLiteral("Mirror"), this);
    cmdSpecchia->setObjectName(QStringLiteral("cmdSpecchia"));
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Neither button becomes the default that Enter presses while it has focus, so Enter in a
    // field does not close the dialog.
    cmdOk->setAutoDefault(false);
    cmdAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);

    auto *menuBar = new QMenuBar(this);
    mnuCopia = menuBar->addMenu(QStringLiteral("Copy on clipboard"));
    mnuCopia->setObjectName(QStringLiteral("mnuCopia"));
    mnuCopiaSuclipboard = mnuCopia->addAction(QStringLiteral("All"));
    mnuCopiaSuclipboard->setObjectName(QStringLiteral("mnuCopiaSuclipboard"));
    mnuCopiaSuclipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Added to the dialog itself with window context so the shortcut works anywhere in the window,
    // not just while the menu is open.
    mnuCopiaSuclipboard->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuCopiaSuclipboard);
    mnuCopyPickValue = mnuCopia->addAction(QStringLiteral("Pick value"));
    mnuCopyPickValue->setObjectName(QStringLiteral("mnuCopyPickValue"));

    auto *fields = new QGridLayout;
    // Each pair becomes one row: label in column 0, editor in column 1, in the order listed.
    const std::pair<QLabel *, QWidget *> rows[] = {
        {Label1, txtData},     {Label2, txtOra},       {Label5, txtBattutaX}, {Label6, txtBattutaY},
        {Label7, txtBattutaZ}, {Label3, txtEtichetta}, {Label4, txtNote}};
    int r = 0;
    for (const auto &[l, w] : rows) {
        fields->addWidget(l, r, 0);
        fields->addWidget(w, r++, 1);
    }
    auto *values = new QGridLayout;
    values->addWidget(Label8, 0, 0);
    values->addWidget(lblSps, 0, 1);
    values->addWidget(Label9, 1, 0);
    values->addWidget(lblRecordingTime, 1, 1);
    auto *top = new QHBoxLayout;
    // The fields take two thirds of the width and the sampling values one third.
    top->addLayout(fields, 2);
    top->addLayout(values, 1);
    top->setAlignment(values, Qt::AlignTop);
    auto *mirrorRow = new QHBoxLayout;
    mirrorRow->addStretch();
    mirrorRow->addWidget(cmdSpecchia);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addLayout(mirrorRow);
    layout->addWidget(grdCanali, 1);
    layout->addLayout(buttons);
    resize(640, 560);

    connect(cmdOk, &QPushButton::clicked, this, &FormSetupHeader::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &FormSetupHeader::CmdAnnulla_Click);
    connect(cmdSpecchia, &QPushButton::clicked, this, &FormSetupHeader::cmdSpecchia_Click);
    connect(mnuCopiaSuclipboard, &QAction::triggered, this, &FormSetupHeader::mnuCopiaSuclipboard_Click);
    connect(mnuCopyPickValue, &QAction::triggered, this, &FormSetupHeader::mnuCopyPickValue_Click);

    // A copy is taken now; a later change to the shared default does not reach this editor.
    m_positionsDialog = defaultPositionsDialog();
    // Ctrl+C belongs to "All" even while a text box has the focus: the box's
    // own copy never sees the key.
    new KeyPreview(this, [this](QKeyEvent *event) {
        // Both the platform's Copy binding and a plain Ctrl+C are caught; any other key is left
        // alone.
        if (event->matches(QKeySequence::Copy) ||
            (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier)) {
            mnuCopiaSuclipboard->trigger();
            return true;
        }
        return false;
    });

    m_coordinateInput = [](const QString &title, const QString &prompt, const QString &def, QString &value) {
        const std::optional<QString> answer = Dialogs::inputBox(prompt, title, def);
        if (!answer)
            return false;
        value = commaToPoint(*answer);
        return true;
    };
}

FormSetupHeader::~FormSetupHeader() = default;

// Replaces the shared default; editors already built keep the copy they took.
void FormSetupHeader::setDefaultPositionsDialog(PositionsDialog dialog) {
    defaultPositionsDialog() = std::move(dialog);
}

ClassFileOrvano *FormSetupHeader::fileOrvano() const {
    auto t = trace("fileOrvano_Get");
    return m_fileOrvano;
}

// Builds the identity table with an unused entry 0: a 3-channel recording gives {0, 1, 2, 3}, and
// no recording gives {0}.
void FormSetupHeader::setFileOrvano(ClassFileOrvano *recording) {
    auto t = trace("fileOrvano_Let");
    m_fileOrvano = recording;
    const int n = recording ? recording->numerocanali() : 0;
    m_riassegnamento.assign(static_cast<size_t>(n) + 1, 0);
    for (int c = 1; c <= n; ++c)
        m_riassegnamento[static_cast<size_t>(c)] = static_cast<int16_t>(c);
}

void FormSetupHeader::initialize(int16_t language) {
    auto t = trace("initialize");
    m_language.setLingua(language);
}

// Before Ok this is the identity set by setFileOrvano; the size test also covers a recording whose
// channel count grew after it was set.
int16_t FormSetupHeader::Riassegnamento(int16_t channel) const {
    auto t = trace("Riassegnamento");
    if (!m_fileOrvano || channel < 1 || channel > m_fileOrvano->numerocanali() ||
        static_cast<size_t>(channel) >= m_riassegnamento.size())
        return -1;
    return m_riassegnamento[static_cast<size_t>(channel)];
}

// m_loaded makes Form_Load run on the first show only, so changes made to the recording between
// shows are not reloaded.
void FormSetupHeader::showEvent(QShowEvent *event) {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void FormSetupHeader::Form_Load() {
    auto t = trace("Form_Load");
    t.step(0, [&] {
        ModuleControls::addTextboxToCollection(&m_textBoxes, txtBattutaX, true);
        ModuleControls::addTextboxToCollection(&m_textBoxes, txtBattutaY, true);
        ModuleControls::addTextboxToCollection(&m_textBoxes, txtBattutaZ, true);
        ModuleControls::addTextboxToCollection(&m_textBoxes, txtData, false);
        ModuleControls::addTextboxToCollection(&m_textBoxes, txtEtichetta, false);
        ModuleControls::addTextboxToCollection(&m_textBoxes, txtNote, false);
        ModuleControls::addTextboxToCollection(&m_textBoxes, txtOra, false);
        // Captions are set even when there is no recording to load.
        SetLanguage();
        if (!m_fileOrvano)
            return;
        ClassFileOrvano &r = *m_fileOrvano;
        txtData->setText(r.Data());
        txtEtichetta->setText(r.Label());
        // The recording keeps line breaks as CR LF and the editor as "\n"; Ok converts them back.
        txtNote->setPlainText(QString(r.note()).replace(kCrLf, QStringLiteral("\n")));
        txtOra->setText(r.ora());
        txtBattutaX->setText(r.shotX());
        txtBattutaY->setText(r.shotY());
        txtBattutaZ->setText(r.shotZ());
        lblSps->setText(QString::number(r.sps()));
        lblRecordingTime->setText(ModuleStrings::getStringOfTime(0, false, r.getTimeLen(), 0));

        // The grid gets n + 1 rows (row 0 for titles, rows 1..n for the channels) and 7 columns.
        const int16_t n = r.numerocanali();
        m_gridChannels = std::make_unique<ClassGrid>();
        connect(m_gridChannels.get(), &ClassGrid::modifyCell, this,
                &FormSetupHeader::gridChannels_modifyCell);
        m_gridChannels->initialize(grdCanali, static_cast<int16_t>(n + 1), 1, 7, 0, true, false, false, true,
                                   true);
        // Language 1 selects the Italian column titles.
        const bool it = m_language.lingua() == 1;
        // Each column is at least as wide as designed, and wide enough for its
        // title and for the texts it shows (coordinates such as "-1234.56") in
        // the grid's font.
        const auto column = [this](int index, const QString &title, int designed,
                                   const QStringList &samples) {
            m_gridChannels->initializeColumn(
                index, title, 0, std::max(designed, grdCanali->columnWidthForTexts(title, samples)));
        };
        // The widest texts each column is expected to show, measured in the grid's font.
        const QStringList coordinates = {QStringLiteral("-1234.56")};
        column(0, it ? QStringLiteral("Canale") : QStringLiteral("Channel"), 835, {QStringLiteral("255")});
        column(2, QStringLiteral("X"), 625, coordinates);
        column(3, QStringLiteral("Y"), 625, coordinates);
        column(4, QStringLiteral("Z"), 625, coordinates);
        column(1, it ? QStringLiteral("Guadagno (db)") : QStringLiteral("Gain (db)"), 1465, {});
        column(5, QStringLiteral("  Pick  "), 730, {QStringLiteral("1234.56")});
        column(6, it ? QStringLiteral("Riassegnato come...") : QStringLiteral("Reassigned to..."), 2095,
               {QStringLiteral("255")});
        // The total width of the seven columns.
        int columnsWidth = 0;
        for (int c = 0; c < 7; ++c)
            columnsWidth += grdCanali->columnWidth(c);
        // The grid spans the window: the window grows until every column shows.
        const QMargins margins = layout()->contentsMargins();
        // For example, columns of 900, a scroll bar of 17, a frame of 2 and margins of 11 each
        // need 900 + 17 + 4 + 22 = 943; the window only grows, never shrinks.
        const int needed = columnsWidth + grdCanali->verticalScrollBar()->sizeHint().width() +
                           2 * grdCanali->frameWidth() + margins.left() + margins.right();
        if (needed > width())
            resize(needed, height());
        for (int c = 1; c <= n; ++c) {
            m_gridChannels->printOnCell(c, 0, QString::number(c));
            m_gridChannels->printOnCell(c, 2, r.CoordinataX(c));
            m_gridChannels->printOnCell(c, 3, r.CoordinataY(c));
            m_gridChannels->printOnCell(c, 4, r.CoordinataZ(c));
            m_gridChannels->printOnCell(c, 1, r.Guadagno(c));
            // The peak text is parsed with Vb::val, converted by Vb::clng to a sample index and
            // turned into a time by the recording.
            const double pickTime = r.getSampleTime(Vb::clng(Vb::val(r.peak(c))));
            m_gridChannels->printOnCell(c, 5,
                                        ModuleStrings::getStringOfPick(pickTime, 0, false, true, false));
            // Shows the current table, which is the identity right after setFileOrvano.
            m_gridChannels->printOnCell(c, 6, QString::number(m_riassegnamento[static_cast<size_t>(c)]));
        }
        // Gain and pick cells get the fixed-cell colour; modifyChannelByGrid offers no editor for
        // columns 1 and 5.
        for (int c = 1; c <= n; ++c) {
            m_gridChannels->setCellBackcolor(c, 1, grdCanali->backColorFixed());
            m_gridChannels->setCellBackcolor(c, 5, grdCanali->backColorFixed());
        }
    });
}

// The window title is chosen by language here; every other caption is given its Italian text for
// m_language to apply.
void FormSetupHeader::SetLanguage() {
    auto t = trace("SetLanguage");
    setWindowTitle(m_language.seleziona(QStringLiteral("Header"), QStringLiteral("Intestazione")));
    const std::pair<QObject *, const char *> captions[] = {
        {Label1, "Data"},
        {Label2, "Ora"},
        {Label5, "Posizione X battuta"},
        {Label6, "Posizione Y battuta"},
        {Label7, "Posizione Z battuta"},
        {Label3, "Etichetta"},
        {Label4, "Note"},
        {Label8, "Frequenza"},
        {Label9, "Durata"},
        {cmdSpecchia, "Inverti"},
        {cmdOk, "Ok"},
        {cmdAnnulla, "Annulla"},
        {mnuCopiaSuclipboard, "Tutto"},
        {mnuCopyPickValue, "Valori di picking"},
    };
    for (const auto &[control, italian] : captions)
        m_language.setCaption(control, QString::fromUtf8(italian));
    // A menu's title lives in its own menu action.
    m_language.setCaption(mnuCopia->menuAction(), QStringLiteral("Copia su clipboard"));
}

// One cell goes to the per-cell input box; a range of rows is edited only in the coordinate
// columns 2 to 4, through the positions dialog.
void FormSetupHeader::gridChannels_modifyCell(int fromRow, int toRow, int column) {
    auto t = trace("gridChannels_modifyCell");
    t.step(0, [&] {
        if (fromRow == toRow) {
            modifyChannelByGrid(fromRow, column);
            return;
        }
        if (column < 2 || column > 4 || !m_positionsDialog)
            return;
        QString posizioni;
        // Rows 3 to 5 holding 1, 2 and 3 give "1\r\n2\r\n3\r\n".
        for (int row = fromRow; row <= toRow; ++row)
            posizioni += grdCanali->textMatrix(row, column) + kCrLf;
        const QString answer = m_positionsDialog(posizioni, static_cast<int16_t>(m_language.lingua()));
        if (answer.isEmpty())
            return;
        // The trailing CR LF leaves an empty last piece; the loop stops at the last selected row
        // or the last piece, whichever comes first.
        const QStringList values = answer.split(kCrLf);
        for (int k = 0; k <= toRow - fromRow && k < values.size(); ++k)
            m_gridChannels->printOnCell(static_cast<int16_t>(fromRow + k), static_cast<int16_t>(column),
                                        values.at(k));
    });
}

// The prompt names the channel from column 0 and, on a second line, the column title from row 0.
void FormSetupHeader::modifyChannelByGrid(int row, int column) {
    auto t = trace("modifyChannelByGrid");
    const QString current = grdCanali->textMatrix(row, column);
    const QString prompt = m_language.seleziona(QStringLiteral("Channel ID "), QStringLiteral("Canale Id ")) +
                           grdCanali->textMatrix(row, 0) + kCrLf + grdCanali->textMatrix(0, column);
    const QString title =
        m_language.seleziona(QStringLiteral("Setup channel"), QStringLiteral("Impostazione canale"));
    // Coordinates go through the replaceable m_coordinateInput; column 6 asks directly and ignores
    // an empty answer; other columns are not edited here.
    if (column >= 2 && column <= 4) {
        QString value = current;
        if (m_coordinateInput && m_coordinateInput(title, prompt, current, value))
            m_gridChannels->printOnCell(static_cast<int16_t>(row), static_cast<int16_t>(column), value);
    } else if (column == 6) {
        const std::optional<QString> answer = Dialogs::inputBox(prompt, title, current);
        if (answer && !answer->isEmpty())
            m_gridChannels->printOnCell(static_cast<int16_t>(row), 6, *answer);
    }
}

// Numbers the channels in reverse: with 4 channels (5 rows with the title row) rows 1 to 4 get 4,
// 3, 2 and 1.
void FormSetupHeader::cmdSpecchia_Click() {
    auto t = trace("cmdSpecchia_Click");
    const int rows = grdCanali->rows();
    for (int r = 1; r < rows; ++r)
        m_gridChannels->printOnCell(static_cast<int16_t>(r), 6, QString::number(rows - r));
}

// k counts the channels kept, those with a non-zero number. Each number must lie in 0..k, the
// non-zero numbers must differ, and an overlapped recording must keep every channel's number. For
// 4 channels, "2, 0, 1, 3" gives k = 3 and passes, while "4, 0, 1, 2" fails as out of range.
bool FormSetupHeader::VerificaRiassegnamento() {
    auto t = trace("VerificaRiassegnamento");
    const int rows = grdCanali->rows();
    // Entry 0 is unused; at least one entry is made even for a grid without rows.
    std::vector<double> v(static_cast<size_t>(std::max(rows, 1)), 0.0);
    int k = 0;
    for (int r = 1; r < rows; ++r) {
        v[static_cast<size_t>(r)] = Vb::val(grdCanali->textMatrix(r, 6));
        if (v[static_cast<size_t>(r)] != 0)
            ++k;
    }
    bool outOfRange = false, duplicate = false, reassigned = false;
    for (int r = 1; r < rows; ++r) {
        const double x = v[static_cast<size_t>(r)];
        if (x < 0 || x > k)
            outOfRange = true;
        if (x != 0)
            for (int o = 1; o < rows; ++o)
                if (o != r && v[static_cast<size_t>(o)] == x)
                    duplicate = true;
        // Any change counts, dropping a channel with 0 included.
        if (x != r)
            reassigned = true;
    }
    QString message;
    // Only the first failed check is reported, in this order.
    if (k == 0)
        message = m_language.seleziona(QStringLiteral("All channels are deleted."),
                                       QStringLiteral("Non si possono eliminare tutti i canali."));
    else if (outOfRange)
        message = m_language.seleziona(
            QStringLiteral("One channel number assigned out of range."),
            QStringLiteral("Il numero assegnato ad un canale non è compreso nei limiti"));
    else if (duplicate)
        message = m_language.seleziona(
            QStringLiteral("Two or more channels are reassigned to same number."),
            QStringLiteral("Due o più canali sono stati riassegnati come stesso numero."));
    else if (reassigned && m_fileOrvano && m_fileOrvano->isOverlappedType())
        message = m_language.seleziona(QStringLiteral("The reassignement with this file is not allowed."),
                                       QStringLiteral("La riassegnazione con questo file non è permessa."));
    if (message.isEmpty())
        return true;
    Dialogs::msgBox(message, Dialogs::vbOKOnly | Dialogs::vbExclamation,
                    m_language.seleziona(QStringLiteral("Error in channels reassignement"),
                                         QStringLiteral("Errore nella riassegnazione dei canali")));
    return false;
}

void FormSetupHeader::cmdOk_Click() {
    auto t = trace("cmdOk_Click");
    t.step(0, [&] {
        if (!VerificaRiassegnamento())
            return;
        if (m_fileOrvano) {
            ClassFileOrvano &r = *m_fileOrvano;
            r.setData(txtData->text());
            r.setOra(txtOra->text());
            r.setLabel(txtEtichetta->text());
            r.setNote(txtNote->toPlainText().replace(QLatin1Char('\n'), kCrLf));
            r.setShotX(txtBattutaX->text());
            r.setShotY(txtBattutaY->text());
            r.setShotZ(txtBattutaZ->text());
            const int16_t n = r.numerocanali();
            // Bounded by both the channel count and the grid's rows.
            for (int c = 1; c <= n && c < grdCanali->rows(); ++c) {
                r.setCoordinataX(c, commaToPoint(grdCanali->textMatrix(c, 2)));
                r.setCoordinataY(c, commaToPoint(grdCanali->textMatrix(c, 3)));
                r.setCoordinataZ(c, commaToPoint(grdCanali->textMatrix(c, 4)));
                // The text is parsed with Vb::val and converted with Vb::cint before it is stored
                // in the table.
                m_riassegnamento[static_cast<size_t>(c)] = Vb::cint(Vb::val(grdCanali->textMatrix(c, 6)));
            }
        }
        // Reached only after validation passes; on failure the dialog stays open with its edits.
        accept();
    });
}

// Only Ok writes back, so Cancel leaves the recording and the reassignment table as they were.
void FormSetupHeader::CmdAnnulla_Click() {
    auto t = trace("CmdAnnulla_Click");
    reject();
}

void FormSetupHeader::mnuCopiaSuclipboard_Click() {
    auto t = trace("mnuCopiaSuclipboard_Click");
    QString text = ModuleGrid::toCsvString(grdCanali);
    // selectedText marks line breaks with U+2029, changed here to CR LF; the selected note text
    // follows the grid's CSV on its own line.
    const QString selected = txtNote->textCursor().selectedText().replace(QChar::ParagraphSeparator, kCrLf);
    if (!selected.isEmpty()) {
        if (!text.isEmpty())
            text += kCrLf;
        text += selected;
    }
    ModuleClipboard::copyOnClipboard(text, static_cast<int16_t>(m_language.lingua()));
}

void FormSetupHeader::mnuCopyPickValue_Click() {
    auto t = trace("mnuCopyPickValue_Click");
    QString text;
    // One pick per channel row, each followed by CR LF; the title row is skipped.
    for (int r = 1; r < grdCanali->rows(); ++r)
        text += grdCanali->textMatrix(r, 5) + kCrLf;
    ModuleClipboard::copyOnClipboard(text, static_cast<int16_t>(m_language.lingua()));
}
