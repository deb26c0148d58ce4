/*
 * Builds and runs the modal file-manager dialog. A root combo and a folder list pick a folder, the
 * middle list shows the recordings that FileManagement::recordingNames finds there, and the
 * Preview frame shows the header fields of the current entry and, when the switch is on, a drawing
 * of it. Folder changes go through followFolder: it stores the list folder, runs FrmUpdate when
 * legacy recordings exist, and reloads the list; each reload ends by resetting the preview. Open,
 * double-click and Enter store full paths in m_nomefile and accept the dialog, while Delete and
 * the Convert and Arrange menus act on the selected rows, reload, and reselect the files they
 * report as created. Form_Load runs once on the first show and Form_Unload once from done, so
 * initialize must come before exec.
 */
#include "FormFileManagement.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "FileManagement.h"
#include "FileManagementSettings.h"
#include "FolderList.h"
#include "FrmArrangePreview.h"
#include "FrmUpdate.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleQuarvel.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "PreviewDrawing.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Passed with each method's name to every ModuleError::Trace in this file.
const QString kObject = QStringLiteral("Form - FormFileManagement");

// Returns a bold copy of the widget's current font; the widget keeps its font until the caller
// applies the result.
QFont boldFont(const QWidget *w) {
    QFont f = w->font();
    f.setBold(true);
    return f;
}

} // namespace

// Creates every control at a fixed position from ModuleControls::twipsRect inside a fixed-size
// body widget. No folder is read here; listing waits for the first show, after initialize has
// stored the folder.
FormFileManagement::FormFileManagement(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormFileManagement"));
    setWindowTitle(QStringLiteral("File Management"));
    setModal(true);

    auto *body = new QWidget(this);
    // Only the size of this rectangle is used, since its origin is zero.
    const QRect client = ModuleControls::twipsRect(0, 0, 12390, 5925);
    body->setFixedSize(client.size());
    // Zero margins let the body fill the dialog below the menu bar.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    menuBar = new QMenuBar(this);
    // setMenuBar puts the bar above the body in the layout, outside the body's fixed area.
    layout->setMenuBar(menuBar);

    Drive1 = new QComboBox(body);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(ModuleControls::twipsRect(90, 135, 3030, 315));
    Dir1 = new FolderList(body);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(ModuleControls::twipsRect(90, 540, 3030, 5265));
    FilEvent = new QListWidget(body);
    FilEvent->setObjectName(QStringLiteral("FilEvent"));
    FilEvent->setGeometry(ModuleControls::twipsRect(3180, 120, 5295, 5130));
    // Extended selection lets Open, Delete and the menu commands act on several recordings;
    // selectedRows reads the selection back in row order.
    FilEvent->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont listFont(PictureBox::mapFontFamily(QStringLiteral("Courier New")));
    listFont.setPointSizeF(8.25);
    FilEvent->setFont(listFont);
    // The dialog sees the list's key presses first, so Enter opens and Delete removes (see
    // eventFilter).
    FilEvent->installEventFilter(this);

    CmdOk = new QPushButton(QStringLiteral("Open file"), body);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setGeometry(ModuleControls::twipsRect(3180, 5340, 2370, 495));
    CmdCancella = new QPushButton(QStringLiteral("&Delete File"), body);
    CmdCancella->setObjectName(QStringLiteral("CmdCancella"));
    CmdCancella->setGeometry(ModuleControls::twipsRect(6090, 5340, 2370, 495));
    // With auto-default off, Return does not press these buttons through QDialog's default-button
    // handling; on the list, eventFilter handles it instead.
    for (QPushButton *b : {CmdOk, CmdCancella}) {
        b->setAutoDefault(false);
        b->setFont(boldFont(b));
    }

    Frame1 = new QGroupBox(QStringLiteral("Preview"), body);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(ModuleControls::twipsRect(8520, 60, 3765, 5775));
    Frame1->setFont(boldFont(Frame1));
    chkVisualizzaAnteprima = new QCheckBox(QStringLiteral("Show preview"), Frame1);
    chkVisualizzaAnteprima->setObjectName(QStringLiteral("chkVisualizzaAnteprima"));
    chkVisualizzaAnteprima->setGeometry(ModuleControls::twipsRect(990, 2490, 2550, 255));
    Picture1 = new PictureBox(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(ModuleControls::twipsRect(120, 2850, 3495, 2775));
    Picture1->setScaleMode(PictureBox::vbPixels);

    // One header row: a caption label and a value label at the same top. Each is written through a
    // pointer to its member, so the loop fills the named fields.
    struct Row {
        QLabel **caption;
        const char *captionName;
        const char *text;
        QLabel **value;
        const char *valueName;
        int top;
    };
    // The value labels follow the order showFields writes them: date, time, SPS, length, channel
    // count, type. The seventh field, the label, goes to Text1 below. Rows are 240 units apart,
    // from 360 to 1560.
    const Row rows[] = {{&Label1, "Label1", "Date", &Label13, "Label13", 360},
                        {&Label3, "Label3", "Time", &Label2, "Label2", 600},
                        {&Label5, "Label5", "SPS", &Label4, "Label4", 840},
                        {&Label7, "Label7", "Length", &Label6, "Label6", 1080},
                        {&Label9, "Label9", "ChN", &Label8, "Label8", 1320},
                        {&Label12, "Label12", "Type", &Label10, "Label10", 1560}};
    // This is the dialog's own font, not Frame1's bold one. Setting it on each label keeps the
    // group box's bold font from reaching the rows.
    QFont plain = font();
    for (const Row &r : rows) {
        *r.caption = new QLabel(QString::fromLatin1(r.text), Frame1);
        (*r.caption)->setObjectName(QString::fromLatin1(r.captionName));
        (*r.caption)->setGeometry(ModuleControls::twipsRect(90, r.top, 975, 210));
        *r.value = new QLabel(Frame1);
        (*r.value)->setObjectName(QString::fromLatin1(r.valueName));
        (*r.value)->setGeometry(ModuleControls::twipsRect(1170, r.top, 2505, 210));
        (*r.caption)->setFont(plain);
        (*r.value)->setFont(plain);
    }
    // Continues the row spacing (1560 + 240 = 1800). Its value is a read-only, frameless line edit
    // rather than a label, so the text can be selected.
    Label11 = new QLabel(QStringLiteral("Label"), Frame1);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(ModuleControls::twipsRect(90, 1800, 975, 210));
    Label11->setFont(plain);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(ModuleControls::twipsRect(1170, 1800, 2505, 210));
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->setFont(plain);
    // Sizes the picture's drawing surface from the widget size set by setGeometry above, so it
    // must come after that call.
    Picture1->setPixelSize(Picture1->width(), Picture1->height());
    // Covers Picture1 exactly and stays hidden until showPreviewDamaged; every VisualizzaAnteprima
    // call hides it again.
    lblPreviewStatus = new QLabel(Picture1);
    lblPreviewStatus->setObjectName(QStringLiteral("lblPreviewStatus"));
    lblPreviewStatus->setGeometry(0, 0, Picture1->width(), Picture1->height());
    lblPreviewStatus->setAlignment(Qt::AlignCenter);
    lblPreviewStatus->setWordWrap(true);
    lblPreviewStatus->setFont(plain);
    lblPreviewStatus->hide();

    buildMenus();

    connect(Drive1, &QComboBox::currentIndexChanged, this, &FormFileManagement::Drive1_Change);
    connect(Dir1, &FolderList::Change, this, &FormFileManagement::Dir1_Change);
    // currentRowChanged fires for both mouse and arrow-key moves, so walking the list previews
    // each entry in turn.
    connect(FilEvent, &QListWidget::currentRowChanged, this, &FormFileManagement::FilEvent_Click);
    connect(FilEvent, &QListWidget::itemDoubleClicked, this, &FormFileManagement::FilEvent_DblClick);
    connect(CmdOk, &QPushButton::clicked, this, &FormFileManagement::cmdOk_Click);
    connect(CmdCancella, &QPushButton::clicked, this, &FormFileManagement::CmdCancella_Click);
    // clicked fires only on user action, so the setChecked in Form_Load does not start a preview.
    connect(chkVisualizzaAnteprima, &QCheckBox::clicked, this,
            &FormFileManagement::chkVisualizzaAnteprima_Click);

    // The default order chooser for walkaway and interlace. It runs FrmArrangePreview modally on
    // two files and reads OrdineFile and ricalcolaCoordinate after exec, so both hold the user's
    // final choice. setMergeOrderDialog replaces it.
    m_mergeOrderDialog = [this](const QString &tipo, const QString &file1, const QString &file2,
                                int16_t channels, int16_t lang) {
        FrmArrangePreview preview(this);
        preview.tipo = tipo;
        preview.NomeFile1 = file1;
        preview.NomeFile2 = file2;
        preview.numerocanali = channels;
        preview.initialize(lang);
        preview.exec();
        return ArrangeCommands::MergeOrder{preview.OrdineFile(), preview.ricalcolaCoordinate()};
    };
}

FormFileManagement::~FormFileManagement() = default;

void FormFileManagement::buildMenus() {
    // Creates an action with its object name and connects triggered to the given member slot. The
    // returned pointer is stored in the matching member so SetLanguage can recaption it.
    auto action = [this](QMenu *menu, const char *name, const char *caption,
                         void (FormFileManagement::*slot)()) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuConvert = menuBar->addMenu(QStringLiteral("Convert"));
    mnuConvert->setObjectName(QStringLiteral("mnuConvert"));
    mnuConvert2csv =
        action(mnuConvert, "mnuConvert2csv", "... to CSV", &FormFileManagement::mnuConvert2csv_Click);
    MnuConvert2psntext = action(mnuConvert, "MnuConvert2psntext", "... to PSN-Text",
                                &FormFileManagement::MnuConvert2psntext_Click);
    // Starts disabled, and nothing in this file enables it.
    MnuConvert2psntext->setEnabled(false);
    mnuConvertToSaf =
        action(mnuConvert, "mnuConvertToSaf", "... to SAF", &FormFileManagement::mnuConvertToSaf_Click);
    MnuConvert2seg2 =
        action(mnuConvert, "MnuConvert2seg2", "... to SEG-2", &FormFileManagement::MnuConvert2seg2_Click);
    MnuConvert2segy =
        action(mnuConvert, "MnuConvert2segy", "... to SEG-Y", &FormFileManagement::MnuConvert2segy_Click);
    // The one Convert entry that adds a recording to the folder instead of exporting the
    // selection.
    mnuImportFromSeg2 =
        action(mnuConvert, "mnuImportFromSeg2", "from SEG-2", &FormFileManagement::mnuImportFromSeg2_Click);

    // Form_Load shows or hides this whole menu from the areEnabledElaborations flag given to
    // initialize.
    mnuElaboration = menuBar->addMenu(QStringLiteral("Arrange"));
    mnuElaboration->setObjectName(QStringLiteral("mnuElaboration"));
    mnuElaborationStacking = action(mnuElaboration, "mnuElaborationStacking", "... stacking",
                                    &FormFileManagement::mnuElaborationStacking_Click);
    mnuArrangeConcat =
        action(mnuElaboration, "mnuArrangeConcat", "... concat", &FormFileManagement::mnuArrangeConcat_Click);
    mnuDetrendAndConcat = action(mnuElaboration, "mnuDetrendAndConcat", "... concat after detrending ",
                                 &FormFileManagement::mnuDetrendAndConcat_Click);
    mnuArrangeDownhole = mnuElaboration->addMenu(QStringLiteral("... for downhole"));
    mnuArrangeDownhole->setObjectName(QStringLiteral("mnuArrangeDownhole"));
    mnuDownHoleDownTop = action(mnuArrangeDownhole, "mnuDownHoleDownTop", "... Down/Top",
                                &FormFileManagement::mnuDownHoleDownTop_Click);
    mnuDownHoleTopDown = action(mnuArrangeDownhole, "mnuDownHoleTopDown", "... Top/Down",
                                &FormFileManagement::mnuDownHoleTopDown_Click);
    mnuArrangeDownholeElaborazione =
        action(mnuElaboration, "mnuArrangeDownholeElaborazione", "... invert and sum",
               &FormFileManagement::mnuArrangeDownHoleElaborazione_Click);
    mnuArrangeDownholeSovrapponi = action(mnuElaboration, "mnuArrangeDownholeSovrapponi", "... overlaps",
                                          &FormFileManagement::mnuArrangeDownHoleSovrapponi_Click);
    mnuMerge = action(mnuElaboration, "mnuMerge", "... for walkaway", &FormFileManagement::mnuMerge_Click);
    mnuArrangeInterlaces = action(mnuElaboration, "mnuArrangeInterlaces", "... interlace",
                                  &FormFileManagement::mnuArrangeInterlaces_Click);
}

// Only stores its arguments; the folder check, captions and listing happen in Form_Load on the
// first show. Calling it after that show changes nothing that is listed.
void FormFileManagement::initialize(const QString &folder, bool areEnabledElaborations, int16_t language) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_folder = folder;
    m_areEnabledElaborations = areEnabledElaborations;
    m_language.setLingua(language);
    m_languageSet = true;
}

QString FormFileManagement::listFolder() const {
    return m_listFolder;
}

// Runs Form_Load only on the first show; m_loaded stops a hide and reshow from reloading the list
// and resetting the selection.
void FormFileManagement::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

// Order matters. The folder is checked before it seeds Drive1 and Dir1, and Dir1 is set with its
// signals blocked so its Change does not call followFolder; followFolder is then called once
// directly. Without initialize, language 0 is used.
void FormFileManagement::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    if (!m_languageSet) {
        m_language.setLingua(0);
        m_languageSet = true;
    }
    mnuElaboration->menuAction()->setVisible(m_areEnabledElaborations);
    m_nomefile.clear();
    // Seven empty texts: the six header value labels plus Text1.
    showFields(QStringList(7, QString()));
    // The setting is stored as 1 or 0; any value other than 1 leaves the box unchecked.
    chkVisualizzaAnteprima->setChecked(FileManagementSettings::values().showPreview == 1);
    SetLanguage();
    controllaCartella();
    fillRootList(Drive1, m_folder);
    {
        const QSignalBlocker block(Dir1);
        Dir1->setPath(m_folder);
    }
    followFolder();
    // Reselects the last chosen recording if this folder lists it, comparing with
    // ModuleOrva::isSamePath rather than text equality. Making it current emits currentRowChanged,
    // so its preview appears.
    const QString last = FileManagementSettings::values().lastSelectedFile;
    for (int i = 0; i < FilEvent->count(); ++i) {
        if (ModuleOrva::isSamePath(FileManagement::fullName(m_listFolder, FilEvent->item(i)->text()), last)) {
            FilEvent->setCurrentRow(i, QItemSelectionModel::Select);
            break;
        }
    }
}

// Accept, reject and the close button all end here. m_unloaded makes Form_Unload run once even if
// done is called again.
void FormFileManagement::done(int result) {
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void FormFileManagement::Form_Unload() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Unload"));
    // Writes the preview switch back to the shared settings as 1 or 0, matching the read in
    // Form_Load.
    FileManagementSettings::values().showPreview = chkVisualizzaAnteprima->isChecked() ? 1 : 0;
}

void FormFileManagement::controllaCartella() {
    // folder() reports this checked value, not the text given to initialize.
    m_folder = FileManagement::controllaCartella(m_folder);
}

void FormFileManagement::SetLanguage() {
    ModuleError::Trace trace(kObject, QStringLiteral("SetLanguage"));
    setWindowTitle(m_language.seleziona(QStringLiteral("File Management"), QStringLiteral("Gestione file")));
    // QObject lets widgets, menus and actions share one table.
    struct Caption {
        QObject *control;
        const char *italian;
    };
    // Each control is paired with its Italian caption only; its English caption is the one the
    // constructor or buildMenus gave it.
    const Caption captions[] = {
        {chkVisualizzaAnteprima, "Mostra l'anteprima"},
        {CmdCancella, "Elimina"},
        {CmdOk, "Apri"},
        {Frame1, "Anteprima"},
        {Label1, "Data"},
        {Label3, "Ora"},
        {Label5, "SPS"},
        {Label7, "Durata"},
        {Label9, "N.Can"},
        {Label11, "Etichetta"},
        {Label12, "Tipo"},
        {mnuConvert, "Conversione"},
        {mnuConvert2csv, "... a CSV"},
        {MnuConvert2psntext, "... a PSN-Text"},
        {mnuConvertToSaf, "... a SAF"},
        {MnuConvert2seg2, "... a SEG-2"},
        {MnuConvert2segy, "... a SEG-Y"},
        {mnuArrangeDownhole, "... a downhole"},
        {mnuDownHoleDownTop, "... Down/Top"},
        {mnuDownHoleTopDown, "... Top/Down"},
        {mnuArrangeDownholeElaborazione, "... inverte e somma"},
        {mnuArrangeDownholeSovrapponi, "... sovrappone"},
        {mnuElaboration, "Elaborazione"},
        {mnuMerge, "... trasla (awalkaway)"},
        {mnuArrangeInterlaces, "... interlaccia"},
        {mnuArrangeConcat, "... concatena"},
        {mnuElaborationStacking, "... stacking"},
    };
    for (const Caption &c : captions)
        m_language.setCaption(c.control, QString::fromUtf8(c.italian));
}

// m_listFolder must change before the format update and the reload, because both read it.
void FormFileManagement::followFolder() {
    m_listFolder = Dir1->path();
    aggiornamento_formato_file();
    carica_lista();
}

void FormFileManagement::aggiornamento_formato_file() {
    ModuleError::Trace trace(kObject, QStringLiteral("aggiornamento_formato_file"));
    // With no legacy recordings nothing is shown. Otherwise FrmUpdate runs modally before the list
    // loads, so the list reflects its result.
    if (!FileManagement::hasLegacyRecordings(m_listFolder))
        return;
    FrmUpdate update(this);
    update.setCartella(m_listFolder);
    update.initialize(language());
    update.setGainText(FileManagementSettings::values().gainText);
    update.exec();
}

// FilEvent's signals are blocked while it is cleared and refilled, so neither clear nor
// setCurrentRow(-1) starts a preview. The preview is reset once after the block, when the wait
// cursor is gone.
void FormFileManagement::carica_lista() {
    ModuleError::Trace trace(kObject, QStringLiteral("carica_lista"));
    {
        WaitCursor hourglass;
        // Refreshed on every reload, so the folder list and the file list are read at the same
        // moment.
        Dir1->refresh();
        const QSignalBlocker block(FilEvent);
        FilEvent->clear();
        FilEvent->addItems(FileManagement::recordingNames(m_listFolder));
        // -1 leaves no current row, so a later previewCurrent finds no item.
        FilEvent->setCurrentRow(-1);
        update();
    }
    VisualizzaAnteprima(QString(), QString(), chkVisualizzaAnteprima->isChecked() ? 1 : 0);
}

int FormFileManagement::howManySelected() const {
    return static_cast<int>(FilEvent->selectedItems().size());
}

// Matches the bare entry text, not a full path, and adds the first match to the selection and
// makes it current. After a reload, several calls build up a multi-selection.
void FormFileManagement::SelezionaSullaListaINuoviFileCreati(const QString &fileName) {
    ModuleError::Trace trace(kObject, QStringLiteral("SelezionaSullaListaINuoviFileCreati"));
    for (int i = 0; i < FilEvent->count(); ++i) {
        if (FilEvent->item(i)->text() == fileName) {
            FilEvent->setCurrentRow(i, QItemSelectionModel::Select);
            return;
        }
    }
}

// Expects at least seven texts: indexes 0 to 5 go to the value labels and index 6 to Text1.
void FormFileManagement::showFields(const QStringList &texts) {
    QLabel *values[] = {Label13, Label2, Label4, Label6, Label8, Label10};
    for (int i = 0; i < 6; ++i)
        values[i]->setText(texts[i]);
    Text1->setText(texts[6]);
}

// There are three outcomes. An empty name or unreadable header shows the unknown fields, clears
// the picture and, when a name was given, adds the damaged text. A readable header with
// previewSwitch other than 1 shows the fields only. With 1, the full samples are read and drawn.
void FormFileManagement::VisualizzaAnteprima(const QString &folder, const QString &fileName,
                                             int previewSwitch) {
    ModuleError::Trace trace(kObject, QStringLiteral("VisualizzaAnteprima"));
    lblPreviewStatus->hide();
    ClassFileOrvano recording;
    if (!fileName.isEmpty())
        recording.ImpostaNome(folder, fileName);
    if (fileName.isEmpty() || !recording.LeggiHeader()) {
        const FileManagement::PreviewFields f = FileManagement::unknownPreview();
        showFields({f.date, f.time, f.sps, f.length, f.channels, f.type, f.label});
        Picture1->cls();
        if (!fileName.isEmpty())
            showPreviewDamaged();
        return;
    }
    // The busy cursor appears only once the header has been read, so empty and failed entries
    // return without it.
    WaitCursor busy;
    const FileManagement::PreviewFields f = FileManagement::previewFields(recording);
    showFields({f.date, f.time, f.sps, f.length, f.channels, f.type, f.label});
    if (previewSwitch != 1) {
        Picture1->cls();
        return;
    }
    // A file cut short, or one whose header states more than it holds, shows no
    // traces: the picture would be made of zeros.
    if (!recording.readWholeSamples()) {
        Picture1->cls();
        showPreviewDamaged();
        return;
    }
    // These steps run only after readWholeSamples succeeded, on the full samples, and before
    // drawPreview reads the recording.
    recording.calcola_riferimenti();
    recording.checkChannelsError(ModuleQuarvel::getChannelsToCheckForQV(recording.numerocanali()));
    PreviewDrawing::drawPreview(recording, Picture1);
}

void FormFileManagement::showPreviewDamaged() {
    // The viewer's damaged-file text, the same words the viewer's box would show.
    lblPreviewStatus->setText(m_language.seleziona(QStringLiteral("Error in Waveform Display"),
                                                   QStringLiteral("Errore nell'apertura del file")));
    // The next VisualizzaAnteprima call hides it again.
    lblPreviewStatus->show();
}

// Used by both list moves and the preview switch. It previews the current item, not the whole
// selection; with no current item the fields are reset.
void FormFileManagement::previewCurrent() {
    const QListWidgetItem *item = FilEvent->currentItem();
    const int previewSwitch = chkVisualizzaAnteprima->isChecked() ? 1 : 0;
    if (!item)
        VisualizzaAnteprima(QString(), QString(), previewSwitch);
    else
        VisualizzaAnteprima(m_listFolder, item->text(), previewSwitch);
}

void FormFileManagement::Drive1_Change() {
    ModuleError::Trace trace(kObject, QStringLiteral("Drive1_Change"));
    enterRoot(Drive1, Dir1);
}

// Every Change from Dir1 reloads from Dir1's path; Form_Load blocks this signal during its own
// setPath.
void FormFileManagement::Dir1_Change() {
    ModuleError::Trace trace(kObject, QStringLiteral("Dir1_Change"));
    followFolder();
}

void FormFileManagement::FilEvent_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("FilEvent_Click"));
    previewCurrent();
}

void FormFileManagement::chkVisualizzaAnteprima_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("chkVisualizzaAnteprima_Click"));
    previewCurrent();
}

// Opens only the current entry, even when others are selected, and records it as the last chosen
// file.
void FormFileManagement::FilEvent_DblClick() {
    ModuleError::Trace trace(kObject, QStringLiteral("FilEvent_DblClick"));
    const QListWidgetItem *item = FilEvent->currentItem();
    if (!item)
        return;
    m_nomefile = FileManagement::fullName(m_listFolder, item->text());
    FileManagementSettings::values().lastSelectedFile = m_nomefile;
    accept();
}

// With entries a and b selected, the result is their full paths joined by CR LF in row order, and
// b's path is saved as lastSelectedFile. With nothing selected, the dialog stays open.
void FormFileManagement::cmdOk_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdOk_Click"));
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    m_nomefile = paths.join(QStringLiteral("\r\n"));
    FileManagementSettings::values().lastSelectedFile = paths.last();
    accept();
}

// Asks once for the whole selection. After deleting, the list is reloaded; rowAfterDelete then
// picks a row from the last deleted index, the number deleted and the new count, and a negative
// result selects nothing. Failures are reported after the refresh.
void FormFileManagement::CmdCancella_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdCancella_Click"));
    const int n = howManySelected();
    if (n == 0)
        return;
    if (Dialogs::msgBox(m_language.seleziona(QStringLiteral("Are you sure?"), QStringLiteral("Sei sicuro?")),
                        Dialogs::vbQuestion | Dialogs::vbOKCancel,
                        m_language.seleziona(QStringLiteral("Delete File/s"),
                                             QStringLiteral("Elimina File"))) != Dialogs::vbOK)
        return;
    const FileManagement::DeleteResult result =
        FileManagement::deleteEntries(m_listFolder, entries(), selectedRows());
    carica_lista();
    const int k = FileManagement::rowAfterDelete(result.lastIndex, n, FilEvent->count());
    if (k >= 0)
        FilEvent->setCurrentRow(k, QItemSelectionModel::Select);
    FileManagement::showDeleteFailures(result.failed, language());
}

// Handles only key presses on FilEvent. Return and keypad Enter act as Open and Delete acts as the
// Delete button; returning true stops the list from also handling them. Everything else goes to
// QDialog.
bool FormFileManagement::eventFilter(QObject *watched, QEvent *event) {
    if (watched == FilEvent && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOk_Click();
            return true;
        }
        if (key == Qt::Key_Delete) {
            CmdCancella_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// All entry texts in row order, indexed the same way as selectedRows.
QStringList FormFileManagement::entries() const {
    QStringList out;
    for (int i = 0; i < FilEvent->count(); ++i)
        out << FilEvent->item(i)->text();
    return out;
}

// Ascending row indexes of the selected items; empty when none is selected.
std::vector<int> FormFileManagement::selectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < FilEvent->count(); ++i)
        if (FilEvent->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// Splits the CR LF text from FileManagement::joinSelection back into paths. An empty join gives an
// empty list, whereas split would give one empty string.
QStringList FormFileManagement::selectedPaths() const {
    const QString joined = FileManagement::joinSelection(m_listFolder, entries(), selectedRows());
    return joined.isEmpty() ? QStringList() : joined.split(QStringLiteral("\r\n"));
}

// Every export command acts on the current selection, in row order.
void FormFileManagement::exportSelected(ConversionCommands::Format format) {
    ConversionCommands::exportRecordings(format, selectedPaths(), language());
}

void FormFileManagement::mnuConvert2csv_Click() {
    exportSelected(ConversionCommands::Format::Csv);
}

void FormFileManagement::MnuConvert2psntext_Click() {}

void FormFileManagement::mnuConvertToSaf_Click() {
    exportSelected(ConversionCommands::Format::Saf);
}

void FormFileManagement::MnuConvert2seg2_Click() {
    exportSelected(ConversionCommands::Format::Seg2);
}

void FormFileManagement::MnuConvert2segy_Click() {
    exportSelected(ConversionCommands::Format::Segy);
}

// The file dialog starts in m_folder, the initialized folder, not the listed one. An empty result
// from importFromSeg2 leaves the list untouched; otherwise the list reloads and the created file
// is selected by full-path comparison.
void FormFileManagement::mnuImportFromSeg2_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuImportFromSeg2_Click"));
    const QString seg2 = ModuleControls::openCommonDialogFile(ConversionCommands::kSeg2OpenTitle,
                                                              ConversionCommands::kSeg2OpenFilter, m_folder);
    const QString created = ConversionCommands::importFromSeg2(seg2, language());
    if (created.isEmpty())
        return;
    carica_lista();
    for (int i = 0; i < FilEvent->count(); ++i) {
        if (ModuleOrva::isSamePath(FileManagement::fullName(m_listFolder, FilEvent->item(i)->text()),
                                   created)) {
            FilEvent->setCurrentRow(i, QItemSelectionModel::Select);
            return;
        }
    }
}

// A function-local static: one Hooks shared by every instance, created on the first call.
FormFileManagement::Hooks &FormFileManagement::hooks() {
    static Hooks h;
    return h;
}

// Yes keeps the selected files, No passes empty text so the stacking window starts without files,
// and any other answer stops. With nothing selected there is no question and nothing opens.
void FormFileManagement::mnuElaborationStacking_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuElaborationStacking_Click"));
    QString files = selectedPaths().join(QStringLiteral("\r\n"));
    if (files.isEmpty())
        return;
    const int answer =
        Dialogs::msgBox(m_language.seleziona(QStringLiteral("Do you want use the selected files?"),
                                             QStringLiteral("Vuoi usare i files selezionati?")),
                        Dialogs::vbYesNoCancel | Dialogs::vbQuestion,
                        m_language.seleziona(QStringLiteral("Stacking elaboration"),
                                             QStringLiteral("Elaborazione stacking")));
    if (answer == Dialogs::vbNo)
        files.clear();
    else if (answer != Dialogs::vbYes)
        return;
    // When openStacking is not wired, the command ends after the question.
    if (!hooks().openStacking)
        return;
    const QString saved =
        hooks().openStacking(this, m_listFolder, files, FileManagementSettings::values(), language());
    // The list reloads after the hook returns even when nothing was saved; each saved path is then
    // added to the selection.
    carica_lista();
    if (saved.isEmpty())
        return;
    // SkipEmptyParts drops empty pieces, such as one after a trailing CR LF.
    for (const QString &path : saved.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        for (int i = 0; i < FilEvent->count(); ++i) {
            if (ModuleOrva::isSamePath(FileManagement::fullName(m_listFolder, FilEvent->item(i)->text()),
                                       path)) {
                FilEvent->setCurrentRow(i, QItemSelectionModel::Select);
                break;
            }
        }
    }
}

// Nothing reloads when the command reports no files.
void FormFileManagement::showCreated(const QStringList &fileNames) {
    if (fileNames.isEmpty())
        return;
    carica_lista();
    for (const QString &name : fileNames)
        SelezionaSullaListaINuoviFileCreati(name);
}

// Unlike showCreated, this reloads even when no file was created. The "concat after detrending"
// entry passes true as the last argument instead of false.
void FormFileManagement::mnuArrangeConcat_Click() {
    const QStringList created = ArrangeCommands::concat(selectedPaths(), m_listFolder, language(), false);
    carica_lista();
    for (const QString &name : created)
        SelezionaSullaListaINuoviFileCreati(name);
}

void FormFileManagement::mnuDetrendAndConcat_Click() {
    const QStringList created = ArrangeCommands::concat(selectedPaths(), m_listFolder, language(), true);
    carica_lista();
    for (const QString &name : created)
        SelezionaSullaListaINuoviFileCreati(name);
}

// Down/Top and Top/Down differ only in the DownholeMode passed; both select what the command
// reports.
void FormFileManagement::mnuDownHoleDownTop_Click() {
    showCreated(ArrangeCommands::downholeArrangement(ArrangeCommands::DownholeMode::DownTop, selectedPaths(),
                                                     m_listFolder, language()));
}

void FormFileManagement::mnuDownHoleTopDown_Click() {
    showCreated(ArrangeCommands::downholeArrangement(ArrangeCommands::DownholeMode::TopDown, selectedPaths(),
                                                     m_listFolder, language()));
}

// The invert-and-sum and overlap entries share downholePair and differ only in the PairOperation
// passed.
void FormFileManagement::mnuArrangeDownHoleElaborazione_Click() {
    showCreated(ArrangeCommands::downholePair(ArrangeCommands::PairOperation::InvertAndSum, selectedPaths(),
                                              m_listFolder, language()));
}

void FormFileManagement::mnuArrangeDownHoleSovrapponi_Click() {
    showCreated(ArrangeCommands::downholePair(ArrangeCommands::PairOperation::Overlap, selectedPaths(),
                                              m_listFolder, language()));
}

// Walkaway and interlace receive m_mergeOrderDialog, so setMergeOrderDialog can replace the order
// chooser.
void FormFileManagement::mnuMerge_Click() {
    showCreated(ArrangeCommands::walkaway(selectedPaths(), m_listFolder, language(), m_mergeOrderDialog));
}

void FormFileManagement::mnuArrangeInterlaces_Click() {
    showCreated(ArrangeCommands::interlace(selectedPaths(), m_listFolder, language(), m_mergeOrderDialog));
}
