/*
 * Dialog that renumbers a channel on the instrument. Two lists offer IDs 1 to
 * InstrumentSetup::kLastChannelId, filled on the first show only; Change passes the chosen current
 * and new ID to ChangeID. ChangeID checks both IDs, prepares the head unit, sends changeChannelId
 * and reports the result in a message box. initialize must hand over the communication and system
 * objects first, or Change does nothing.
 */
#include "FormModificaId.h"

#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "DialogService.h"
#include "InstrumentSetup.h"
#include "ModuleControls.h"
#include "ModuleError.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using ModuleControls::twipsRect;

const QString kObject = QStringLiteral("Form - FormModificaId");

} // namespace

FormModificaId::FormModificaId(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Change ID"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Twips divided by 15: a fixed 189 by 137 pixel window.
    setFixedSize(2835 / 15, 2055 / 15);

    Label1 = new QLabel(QStringLiteral("Current ID"), this);
    Label1->setGeometry(twipsRect(90, 90, 1005, 195));
    ComboDa = new QComboBox(this);
    ComboDa->setGeometry(twipsRect(45, 405, 1005, 315));
    Label2 = new QLabel(QStringLiteral("New ID"), this);
    Label2->setGeometry(twipsRect(1665, 90, 1005, 195));
    ComboA = new QComboBox(this);
    ComboA->setGeometry(twipsRect(1665, 405, 1005, 315));
    CommandModifica = new QPushButton(QStringLiteral("Change"), this);
    CommandModifica->setGeometry(twipsRect(90, 900, 2625, 420));
    CommandAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
    CommandAnnulla->setGeometry(twipsRect(1710, 1530, 1005, 420));
    // No default button: Enter changes nothing by accident.
    CommandModifica->setAutoDefault(false);
    CommandAnnulla->setAutoDefault(false);

    connect(CommandModifica, &QPushButton::clicked, this, &FormModificaId::CommandModifica_Click);
    connect(CommandAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void FormModificaId::initialize(int language, ClassCommunication *communication, ClassSystem *system) {
    m_string.setLingua(language);
    m_communication = communication;
    m_system = system;
}

void FormModificaId::showEvent(QShowEvent *event) {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void FormModificaId::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguage();
    // Both lists hold the same IDs in order, so index i holds ID i + 1; the m_loaded guard keeps
    // them from being filled twice.
    for (int id = 1; id <= InstrumentSetup::kLastChannelId; ++id) {
        ComboDa->addItem(QString::number(id));
        ComboA->addItem(QString::number(id));
    }
    ComboDa->setCurrentIndex(0);
    ComboA->setCurrentIndex(0);
}

void FormModificaId::SetLanguage() {
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Modifica ID")));
    m_string.setCaption(Label1, QStringLiteral("ID attuale"));
    m_string.setCaption(Label2, QStringLiteral("Nuovo ID"));
    m_string.setCaption(CommandModifica, QStringLiteral("Modifica"));
    m_string.setCaption(CommandAnnulla, QStringLiteral("Annulla"));
}

void FormModificaId::CommandModifica_Click() {
    // The list entries are decimal numbers, so toInt reads them directly.
    ChangeID(ComboDa->currentText().toInt(), ComboA->currentText().toInt());
}

void FormModificaId::ChangeID(int currentId, int newId) {
    ModuleError::Trace trace(kObject, QStringLiteral("ChangeID"));
    // Without the objects from initialize the click does nothing.
    if (!m_communication || !m_system)
        return;
    // The lists hold 1 to 255 only; anything else would not fit the command's byte.
    if (!InstrumentSetup::isIdInRange(currentId, InstrumentSetup::kLastChannelId) ||
        !InstrumentSetup::isIdInRange(newId, InstrumentSetup::kLastChannelId))
        return;
    // If preparing the head unit does not return resultOk, nothing is sent and no message is
    // shown.
    if (InstrumentSetup::prepareHeadUnit(*m_communication, *m_system) != ClassCommunication::resultOk)
        return;
    QString answer;
    if (m_communication->changeChannelId(currentId, newId, answer) == ClassCommunication::resultOk) {
        // The message names the new ID from the list's text, the same value passed as newId.
        Dialogs::msgBox(
            m_string.seleziona(QStringLiteral("New identifier "), QStringLiteral("Nuovo identificativo ")) +
                ComboA->currentText() +
                m_string.seleziona(QStringLiteral(" assigned"), QStringLiteral(" assegnato")),
            Dialogs::vbInformation,
            m_string.seleziona(QStringLiteral("Change ID"), QStringLiteral("Modifica ID")));
    } else {
        // Any result other than resultOk gets this message.
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("Communication error with module"),
                                           QStringLiteral("Errore nella comunicazione con il modulo")),
                        Dialogs::vbCritical);
    }
}
