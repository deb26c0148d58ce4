/*
 * Builds and runs the program's save dialog and installs it as the one ModuleFormSave shows. A
 * SaveDialogModel holds the caller's settings and supplies the proposed folder, the automatic name
 * and the first pattern, and it judges the chosen name on Ok. The widgets only browse roots,
 * folders and the matching files and feed a name back to it. The setters must all be called before
 * exec, because Form_Load reads them once, on the first show. The filter text becomes the file
 * pattern only when the box loses focus or Enter is pressed in it.
 */
#include "frmSalva.h"

#include "ClassString.h"
#include "DialogService.h"
#include "FolderList.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "PictureBox.h"
#include "WindowOwner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kObject = QStringLiteral("Form - frmSalva");

} // namespace

frmSalva::frmSalva(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmSalva"));
    setWindowTitle(QStringLiteral("Save"));
    setModal(true);
    setFixedSize(ModuleControls::twipsRect(0, 0, 9765, 6795).size());

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(ModuleControls::twipsRect(240, 240, 3495, 330));
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(ModuleControls::twipsRect(240, 720, 3495, 3690));
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(ModuleControls::twipsRect(3960, 240, 5535, 4080));
    QFont listFont(PictureBox::mapFontFamily(QStringLiteral("Courier New")));
    listFont.setPointSizeF(8.25);
    File1->setFont(listFont);
    Label1 = new QLabel(QStringLiteral("File name"), this);
    Label1->setGeometry(ModuleControls::twipsRect(3960, 4710, 1125, 255));
    text1 = new QLineEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    text1->setGeometry(ModuleControls::twipsRect(5160, 4680, 4335, 315));
    Label2 = new QLabel(QStringLiteral("Filter"), this);
    Label2->setGeometry(ModuleControls::twipsRect(3960, 5220, 1125, 255));
    txtFiltro = new QLineEdit(this);
    txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
    txtFiltro->setGeometry(ModuleControls::twipsRect(5160, 5160, 4335, 315));
    // The filter box's focus changes are watched so its text becomes the pattern only on leaving
    // it or on Enter.
    txtFiltro->installEventFilter(this);
    chkAggiungiEstensione = new QCheckBox(QStringLiteral("Automatic extension of the file name"), this);
    chkAggiungiEstensione->setGeometry(ModuleControls::twipsRect(240, 4680, 3435, 495));
    cmdRestoreAutomaticName = new QPushButton(QStringLiteral("Restore automatic name"), this);
    cmdRestoreAutomaticName->setGeometry(ModuleControls::twipsRect(240, 6000, 2205, 435));
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setGeometry(ModuleControls::twipsRect(5160, 6000, 1935, 495));
    cmdAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAnnulla->setGeometry(ModuleControls::twipsRect(7560, 6000, 1935, 495));
    QFont buttonFont(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    buttonFont.setPointSizeF(9.75);
    buttonFont.setBold(true);
    // No button is auto-default, so Enter reaches keyPressEvent instead of pressing whichever
    // button has focus.
    for (QPushButton *b : {cmdRestoreAutomaticName, cmdOk, cmdAnnulla})
        b->setAutoDefault(false);
    cmdOk->setFont(buttonFont);
    cmdAnnulla->setFont(buttonFont);

    connect(Drive1, &QComboBox::currentIndexChanged, this, &frmSalva::Drive1_Change);
    connect(Dir1, &FolderList::Change, this, &frmSalva::Dir1_Change);
    connect(File1, &QListWidget::itemClicked, this, &frmSalva::File1_Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, &frmSalva::File1_DblClick);
    connect(cmdRestoreAutomaticName, &QPushButton::clicked, this, &frmSalva::cmdRestoreAutomaticName_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmSalva::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmSalva::cmdAnnulla_Click);
}

frmSalva::~frmSalva() = default;

void frmSalva::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Form_Load runs on the first show only, so showing again after a hide keeps the folder and
    // name the user chose.
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmSalva::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    ModuleControls::addTextboxToCollection(&m_texts, txtFiltro, false);
    ModuleControls::addTextboxToCollection(&m_texts, text1, false);
    SetLingua();
    // The root list, folder list and file list all start from the model's proposed folder.
    const QString folder = m_model.proposedFolder();
    fillRootList(Drive1, folder);
    {
        // Signals are blocked so setting the path doesn't refill the files before the pattern is
        // read; fillFiles runs once below. If the proposed folder can't be set, the current
        // directory is used.
        const QSignalBlocker block(Dir1);
        if (!Dir1->setPath(folder))
            Dir1->setPath(QDir::currentPath());
    }
    text1->setText(m_model.automaticName());
    chkAggiungiEstensione->setChecked(!m_model.estensione.isEmpty());
    txtFiltro->setText(m_model.initialPattern());
    // The pattern is the box text as shown, even when empty; only aggiornaPattern turns an empty
    // box into *.*.
    m_pattern = txtFiltro->text();
    fillFiles();
    // In this mode only the name can change: the extension is forced on, and root, folder and
    // filter are locked.
    if (m_model.selectOnlyFileName) {
        chkAggiungiEstensione->setChecked(true);
        chkAggiungiEstensione->setEnabled(false);
        Dir1->setEnabled(false);
        Drive1->setEnabled(false);
        txtFiltro->setEnabled(false);
    }
    text1->setFocus();
}

void frmSalva::SetLingua() {
    ModuleError::Trace trace(kObject, QStringLiteral("SetLingua"));
    ClassString language;
    language.setLingua(m_model.lingua);
    setWindowTitle(language.seleziona(QStringLiteral("Save"), QStringLiteral("Salva")));
    language.setCaption(cmdOk, QStringLiteral("Ok"));
    language.setCaption(cmdAnnulla, QStringLiteral("Annulla"));
    language.setCaption(cmdRestoreAutomaticName, QStringLiteral("Ripristina nome automatico"));
    language.setCaption(chkAggiungiEstensione, QStringLiteral("Estensione automatica del nome del file"));
    language.setCaption(Label1, QStringLiteral("Nome del file"));
    language.setCaption(Label2, QStringLiteral("Filtro"));
}

void frmSalva::fillFiles() {
    File1->clear();
    const QString folder = Dir1->path();
    // No folder leaves the list empty.
    if (folder.isEmpty())
        return;
    // Lists the files matching any of the patterns, hidden ones included, sorted by name without
    // regard to case.
    File1->addItems(QDir(folder).entryList(SaveDialogModel::patternList(m_pattern),
                                           QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

void frmSalva::aggiornaPattern() {
    // An empty filter means every file, *.*.
    m_pattern = txtFiltro->text().isEmpty() ? QStringLiteral("*.*") : txtFiltro->text();
    fillFiles();
}

void frmSalva::Drive1_Change() {
    ModuleError::Trace trace(kObject, QStringLiteral("Drive1_Change"));
    enterRoot(Drive1, Dir1);
}

void frmSalva::Dir1_Change() {
    fillFiles();
}

void frmSalva::File1_Click() {
    if (const QListWidgetItem *item = File1->currentItem())
        text1->setText(item->text());
}

// A double click takes the clicked name and then tries Ok with it.
void frmSalva::File1_DblClick() {
    File1_Click();
    cmdOk_Click();
}

void frmSalva::cmdRestoreAutomaticName_Click() {
    text1->setText(m_model.automaticName());
}

void frmSalva::cmdOk_Click() {
    // The model checks the folder, the name and the extension choice and may ask the user; only
    // its yes closes the dialog, otherwise the dialog stays open for another name.
    if (m_model.ok(Dir1->path(), text1->text(), chkAggiungiEstensione->isChecked()))
        accept();
}

void frmSalva::cmdAnnulla_Click() {
    reject();
}

void frmSalva::reject() {
    // The model records the cancel before the dialog closes; Cancel and Escape both come through
    // here.
    m_model.cancel();
    QDialog::reject();
}

bool frmSalva::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtFiltro) {
        if (event->type() == QEvent::FocusIn) {
            m_filterHasFocus = true;
        } else if (event->type() == QEvent::FocusOut) {
            m_filterHasFocus = false;
            aggiornaPattern();
        }
    }
    // The event is passed on, so the box itself still gets its focus changes.
    return QDialog::eventFilter(watched, event);
}

void frmSalva::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the filter box applies the pattern and leaves the dialog open; anywhere else it
        // acts as Ok. Accepting the event keeps QDialog from handling it too.
        if (m_filterHasFocus)
            aggiornaPattern();
        else
            cmdOk_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void installSaveDialog() {
    ModuleFormSave::setSaveDialog([](const ModuleFormSave::SaveDialogRequest &request) {
        // Over the window that asked for the name, never over a status window
        // that closes itself meanwhile: the window system hands the focus back
        // to it when the dialog closes. On the heap and watched, as every box is.
        WindowOwner::Hold owner(WindowOwner::current());
        // The QPointer turns null if the dialog is destroyed during exec, for example with its
        // owner; then no name is read, and deleting the null pointer does nothing.
        QPointer<frmSalva> guarded = new frmSalva(owner.widget());
        frmSalva &dialog = *guarded;
        dialog.setLingua(request.language);
        dialog.setNomefile(request.fileName);
        dialog.setFiltro(request.pattern);
        dialog.setEstensione(request.extension);
        dialog.setSelectOnlyFileName(request.selectOnlyFileName);
        dialog.exec();
        const QString chosen = guarded ? guarded->nomefile() : QString();
        delete guarded.data();
        return chosen;
    });
}
