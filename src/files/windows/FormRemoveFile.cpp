/*
 * Builds and runs the removed-file dialog around a RemoveFileModel. The model holds the file name,
 * language, file count and answer to repeat, and it turns a button's code into the value that
 * applyToAll returns. Each show calls Form_Load to reset the answer and refill the texts from the
 * model. When the caller passes a repeated answer, the matching click is queued so the dialog
 * closes with no input. Every button ends in closeWith and every other close in reject; initialize
 * must precede each exec, or Form_Load falls back to an empty name and zeros.
 */
#include "FormRemoveFile.h"

#include "ClassString.h"
#include "FolderList.h"
#include "ModuleControls.h"
#include "ModuleError.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kObject = QStringLiteral("Form - FormRemoveFile");

// Appends the model's removed-folder name in double quotes, so the English and Italian move
// captions name one folder.
QString moveCaption(const QString &start) {
    return start + QStringLiteral("\"") + RemoveFileModel::kRemovedFolder + QStringLiteral("\"");
}

} // namespace

FormRemoveFile::FormRemoveFile(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormRemoveFile"));
    setWindowTitle(QStringLiteral("File"));
    setModal(true);
    setFixedSize(ModuleControls::twipsRect(0, 0, 3315, 5400).size());
    txtFileName = new QPlainTextEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setGeometry(ModuleControls::twipsRect(180, 180, 2985, 735));
    // Disabled, so the name is shown for reading only.
    txtFileName->setEnabled(false);
    Label2 = new QLabel(QStringLiteral("Remove from list"), this);
    Label2->setGeometry(ModuleControls::twipsRect(180, 1125, 2985, 195));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Label1 = new QLabel(QStringLiteral("What do you do, also?"), this);
    Label1->setGeometry(ModuleControls::twipsRect(180, 1710, 2985, 195));
    cmdNone = new QPushButton(QStringLiteral("None"), this);
    cmdNone->setGeometry(ModuleControls::twipsRect(360, 2115, 2535, 690));
    cmdDelete = new QPushButton(QStringLiteral("Delete it from disk"), this);
    cmdDelete->setGeometry(ModuleControls::twipsRect(360, 3015, 2535, 690));
    cmdMove = new QPushButton(moveCaption(QStringLiteral("Move it to sub folder ")), this);
    cmdMove->setGeometry(ModuleControls::twipsRect(360, 3915, 2535, 690));
    chkApplyToAll = new QCheckBox(QStringLiteral("Apply to all"), this);
    chkApplyToAll->setGeometry(ModuleControls::twipsRect(180, 4995, 2940, 195));
    // With no auto-default button, Enter never picks an action just because a button has focus.
    for (QPushButton *b : {cmdNone, cmdDelete, cmdMove})
        b->setAutoDefault(false);

    connect(cmdNone, &QPushButton::clicked, this, &FormRemoveFile::cmdNone_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &FormRemoveFile::cmdDelete_Click);
    connect(cmdMove, &QPushButton::clicked, this, &FormRemoveFile::cmdMove_Click);
}

void FormRemoveFile::initialize(const QString &fileName, int16_t language, int16_t numberOfFiles,
                                int16_t functionToRepeat) {
    m_model.initialize(fileName, language, numberOfFiles, functionToRepeat);
    m_initialized = true;
}

void FormRemoveFile::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs on every show, not only the first, because one dialog is shown again for each file with
    // new initialize values.
    Form_Load();
    // A repeated answer runs at once, without waiting for the user.
    switch (m_model.actionToRepeat()) {
    case 1:
        // A zero-delay timer lets the click run after showEvent returns, once exec's event loop is
        // running, so its accept ends that exec; for example a repeated 2 queues cmdDelete_Click.
        QTimer::singleShot(0, this, &FormRemoveFile::cmdNone_Click);
        break;
    case 2:
        QTimer::singleShot(0, this, &FormRemoveFile::cmdDelete_Click);
        break;
    case 3:
        QTimer::singleShot(0, this, &FormRemoveFile::cmdMove_Click);
        break;
    default:
        break;
    }
}

void FormRemoveFile::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    if (!m_initialized)
        m_model.initialize(QString(), 0, 0, 0);
    // Cleared so an answer given for an earlier file never stays in applyToAll.
    m_applyToAll = 0;
    setLanguage();
    chkApplyToAll->setVisible(m_model.offersApplyToAll());
    // Checked at load only when the box is also offered, so a hidden box can't carry an
    // apply-to-all into closingResult.
    chkApplyToAll->setChecked(m_model.offersApplyToAll() && m_model.applyToAllAtLoad());
    txtFileName->setPlainText(m_model.fileName());
}

void FormRemoveFile::setLanguage() {
    ModuleError::Trace trace(kObject, QStringLiteral("setLanguage"));
    ClassString language;
    language.setLingua(m_model.language());
    setWindowTitle(language.seleziona(QStringLiteral("File"), QStringLiteral("File")));
    // English captions go on first, and each is then handed to language.setCaption with its
    // Italian text; which of the two stays depends on the language set above.
    Label2->setText(QStringLiteral("Remove from list"));
    Label1->setText(QStringLiteral("What do you do, also?"));
    cmdNone->setText(QStringLiteral("None"));
    cmdDelete->setText(QStringLiteral("Delete it from disk"));
    cmdMove->setText(moveCaption(QStringLiteral("Move it to sub folder ")));
    chkApplyToAll->setText(QStringLiteral("Apply to all"));
    language.setCaption(Label2, QStringLiteral("Rimuovi dalla lista"));
    language.setCaption(Label1, QStringLiteral("Quale altra operazioni vuoi fare?"));
    language.setCaption(cmdNone, QStringLiteral("Nient'altro"));
    language.setCaption(cmdDelete, QStringLiteral("Eliminarlo dal disco"));
    language.setCaption(cmdMove, moveCaption(QStringLiteral("Muoverlo nella sotto-cartella ")));
    language.setCaption(chkApplyToAll, QStringLiteral("Applica a tutti"));
}

void FormRemoveFile::closeWith(int16_t code) {
    // The model turns the button's code and the box state into the value that applyToAll later
    // returns.
    m_applyToAll = m_model.closingResult(code, chkApplyToAll->isChecked());
    QDialog::accept();
}

void FormRemoveFile::cmdNone_Click() {
    // A queued click that fires after the dialog has already closed finds it hidden and does
    // nothing, so closeWith runs at most once per show.
    if (isVisible())
        closeWith(m_model.none());
}

void FormRemoveFile::cmdDelete_Click() {
    if (isVisible())
        closeWith(m_model.deleteFile());
}

void FormRemoveFile::cmdMove_Click() {
    if (isVisible())
        closeWith(m_model.moveFile());
}

void FormRemoveFile::reject() {
    // Escape and the close box: nothing is done to the file.
    m_applyToAll = 0;
    QDialog::reject();
}
