/*
 * Builds the instrument setup dialog and moves values between its controls and the context given
 * to initialize. The constructor lays out every control in twips and wires the buttons. The first
 * show runs Form_Load, which reads the link and the settings into the controls, so initialize must
 * come before the dialog is shown. The service buttons and Default act on the instrument or the
 * link at once. The port choice, the TCP/IP fields and the sound settings are written back only by
 * CmdOk_Click, which then saves and accepts; Cancel just rejects.
 */
#include "FormSetupInstrument.h"

#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "ClassText.h"
#include "DialogService.h"
#include "FormHelpCommport.h"
#include "FormModificaId.h"
#include "InstrumentSetup.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "PictureBox.h"
#include "ProgramFolder.h"
#include "SoundPlayer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>

namespace {

using ModuleControls::placeInTwips;
using ModuleControls::twipsRect;

// Object name given to every ModuleError::Trace in this file, together with the method name.
const QString kObject = QStringLiteral("Form - FormSetupInstrument");

// Bold 8.25-point font for the group box titles. The constructor gives every other control a font
// of its own, so this one reaches only the titles.
QFont frameFont() {
    QFont f(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

// A warning in yellow on a dark red rectangle.
QLabel *warning(QWidget *frame, const QString &text, QRect shape, QRect label) {
    // The red rectangle and the label are both children of the frame. The label is created second,
    // so it stacks above the rectangle. Only the label is returned to the caller, so the
    // rectangle's geometry is fixed here.
    auto *box = new QWidget(frame);
    box->setGeometry(shape);
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, QColor(192, 0, 0));
    box->setPalette(pal);
    auto *l = new QLabel(text, frame);
    l->setGeometry(label);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = l->font();
    f.setPointSize(12);
    f.setBold(true);
    l->setFont(f);
    // The transparent background lets the red rectangle show behind and around the yellow text.
    l->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0); background: transparent;"));
    return l;
}

// Yellow buttons of the two ID areas. Auto-default is off so that focus on them does not take
// Enter from CmdOk.
QPushButton *yellowButton(QWidget *parent, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 0);"));
    b->setAutoDefault(false);
    return b;
}

} // namespace

FormSetupInstrument::FormSetupInstrument(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Instrument setup"));
    // Fixed dialog border without a control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Sizes are in twips divided by 15, so 8805 by 7695 twips give a fixed window of 587 by 513
    // pixels.
    setFixedSize(8805 / 15, 7695 / 15);

    // placeInTwips returns the widget it places, so each control is created, positioned in twips
    // inside its parent and stored in one statement.
    Frame1 = placeInTwips(new QGroupBox(QStringLiteral("Communication setup"), this), 105, 60, 4215, 3795);
    Label5 = placeInTwips(new QLabel(QStringLiteral("Comm Port"), Frame1), 270, 420, 2250, 225);
    CboSerial = placeInTwips(new QComboBox(Frame1), 2565, 360, 1425, 315);
    FrameTcpIp = placeInTwips(new QGroupBox(QStringLiteral("TCP/IP Settings"), Frame1), 240, 735, 3750, 2000);
    Label2 = placeInTwips(new QLabel(QStringLiteral("Remote Host"), FrameTcpIp), 195, 405, 1850, 200);
    TxtIp = placeInTwips(new QLineEdit(FrameTcpIp), 2100, 350, 1500, 300);
    Label3 = placeInTwips(new QLabel(QStringLiteral("Remote Port"), FrameTcpIp), 200, 800, 1850, 200);
    TxtPort = placeInTwips(new QLineEdit(FrameTcpIp), 2100, 750, 1500, 300);
    CmdDefault = placeInTwips(new QPushButton(QStringLiteral("Default"), FrameTcpIp), 2100, 1400, 1500, 400);
    // This check box sits in Frame1, outside FrameTcpIp, so CboSerial_Click never disables it.
    ChkRicercaAutomatica = placeInTwips(
        new QCheckBox(QStringLiteral("Automatic find of the COM port"), Frame1), 255, 2880, 3750, 240);

    Frame2 = placeInTwips(new QGroupBox(QStringLiteral("Module setup"), this), 4485, 60, 4215, 3795);
    // Label1 here, and Label6 below, hold the yellow label returned by warning, not the red
    // rectangle.
    Label1 =
        warning(Frame2, QStringLiteral("WARNING! Use this function only with ONE module connected at a time"),
                twipsRect(270, 360, 3765, 2685), twipsRect(330, 570, 3570, 885));
    CmdSetID = placeInTwips(yellowButton(Frame2, QStringLiteral("SET I.D.")), 1065, 1845, 2000, 400);
    CmdChangeID = placeInTwips(yellowButton(Frame2, QStringLiteral("CHANGE I.D.")), 1065, 2445, 2000, 400);
    cmdAutoOffset =
        placeInTwips(new QPushButton(QStringLiteral("Auto offset"), Frame2), 270, 3240, 1500, 400);

    Frame3 = placeInTwips(new QGroupBox(QStringLiteral("Buzzer setup"), this), 105, 4020, 4215, 1935);
    ChkBeepEnabled =
        placeInTwips(new QCheckBox(QStringLiteral("Head Unit Arm Buzzer"), Frame3), 270, 360, 3750, 360);
    Label4 =
        placeInTwips(new QLabel(QStringLiteral("Pc sound on the arm event"), Frame3), 240, 915, 1935, 600);
    Label4->setWordWrap(true);
    CboSuono = placeInTwips(new QComboBox(Frame3), 2400, 915, 1170, 315);
    CmdSelezioneFile = placeInTwips(new QPushButton(QStringLiteral("..."), Frame3), 3600, 915, 375, 315);
    CmdProva = placeInTwips(new QPushButton(QStringLiteral("Play"), Frame3), 2400, 1395, 615, 300);
    CmdStop = placeInTwips(new QPushButton(QStringLiteral("Stop"), Frame3), 3360, 1395, 615, 300);

    Frame4 = placeInTwips(new QGroupBox(QStringLiteral("Booster setup"), this), 4485, 4020, 4215, 2790);
    Label6 = warning(Frame4,
                     QStringLiteral("WARNING! Use this function only with ONE booster connected at a time"),
                     twipsRect(225, 360, 3765, 2190), twipsRect(285, 570, 3570, 885));
    cmdSetBoosterId = placeInTwips(yellowButton(Frame4, QStringLiteral("SET I.D.")), 1035, 1845, 2000, 400);

    CmdHelp =
        placeInTwips(new QPushButton(QStringLiteral("Communication troubles?"), this), 90, 6360, 4230, 400);
    CmdOk = placeInTwips(new QPushButton(QStringLiteral("Ok"), this), 4485, 7200, 2010, 405);
    CmdAnnulla = placeInTwips(new QPushButton(QStringLiteral("Cancel"), this), 6705, 7200, 2010, 400);
    for (QGroupBox *frame : {Frame1, FrameTcpIp, Frame2, Frame3, Frame4})
        frame->setFont(frameFont());
    // Every other widget, including those inside the group boxes, gets the default font
    // explicitly, so the bold title font does not cascade to them. The two warning labels are
    // skipped to keep the 12-point bold font that warning gave them.
    for (QWidget *child : findChildren<QWidget *>())
        if (!qobject_cast<QGroupBox *>(child) && child != Label1 && child != Label6)
            child->setFont(PictureBox::defaultFont());
    // No button becomes default through focus, and CmdOk is made the only default one, so Enter
    // goes to OK.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    CmdOk->setDefault(true);

    // The slot takes no arguments and reads the combo box itself, so Form_Load can also call it
    // directly.
    connect(CboSerial, &QComboBox::currentIndexChanged, this, &FormSetupInstrument::CboSerial_Click);
    connect(CmdDefault, &QPushButton::clicked, this, &FormSetupInstrument::CmdDefault_Click);
    connect(CmdSelezioneFile, &QPushButton::clicked, this, &FormSetupInstrument::CmdSelezioneFile_Click);
    connect(CmdProva, &QPushButton::clicked, this, &FormSetupInstrument::CmdProva_Click);
    connect(CmdStop, &QPushButton::clicked, this, &FormSetupInstrument::CmdStop_Click);
    connect(CmdSetID, &QPushButton::clicked, this, &FormSetupInstrument::CmdSetID_Click);
    connect(cmdSetBoosterId, &QPushButton::clicked, this, &FormSetupInstrument::cmdSetBoosterId_Click);
    connect(CmdChangeID, &QPushButton::clicked, this, &FormSetupInstrument::CmdChangeID_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FormSetupInstrument::CmdHelp_Click);
    connect(cmdAutoOffset, &QPushButton::clicked, this, &FormSetupInstrument::cmdAutoOffset_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FormSetupInstrument::CmdOk_Click);
    // Cancel only rejects, so nothing is written back to the link's port settings or to the
    // settings. IDs, calibrations and TCP/IP defaults already sent by the other buttons stay done.
    connect(CmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run before the first show, because Form_Load reads the language and m_context only once.
// The context is moved in, so the dialog holds its own copy of the settings until OK.
void FormSetupInstrument::initialize(int language, InstrumentSetupContext context) {
    m_string.setLingua(language);
    m_context = std::move(context);
}

void FormSetupInstrument::showEvent(QShowEvent *event) {
    // The flag makes Form_Load run on the first show only. Showing the dialog again keeps whatever
    // the controls hold.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void FormSetupInstrument::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    ClassText::wrap(TxtIp, false);
    ClassText::wrap(TxtPort, false);
    SetLanguage();

    CboSerial->clear();
    const QStringList entries = InstrumentSetup::portEntries();
    CboSerial->addItems(entries);
    // Index 0 is kept when there is no link, or when no entry carries the link's serial port
    // number.
    int selected = 0;
    ClassCommunication *link = m_context.communication;
    if (link && link->communicationPortType() == ClassCommunication::portTcpIp) {
        // The last entry stands for TCP/IP, the same rule CmdOk_Click uses to pick the port type.
        // CboSerial_Click instead tests for the text "TCP/IP", so the two agree only if the list
        // ends with that entry. An empty list gives -1 here, which leaves the combo box with no
        // selection.
        selected = static_cast<int>(entries.size()) - 1;
    } else if (link) {
        for (int i = 0; i < entries.size(); ++i) {
            // For example, if the link uses port 3, the entry whose number portNumberOfEntry reads
            // as 3 is selected.
            if (InstrumentSetup::portNumberOfEntry(entries.at(i)) == link->serialPortNumber()) {
                selected = i;
                break;
            }
        }
    }
    CboSerial->setCurrentIndex(selected);
    // Called directly because setCurrentIndex emits no change when the index is already selected,
    // e.g. 0 right after addItems. Without this call the TCP/IP fields would keep their initial
    // enabled state.
    CboSerial_Click();

    CboSuono->clear();
    // The order must stay 0 none, 1 beep, 2 file, because the index is the stored soundOfThePc
    // value both here and in CmdOk_Click.
    CboSuono->addItems({m_string.seleziona(QStringLiteral("None"), QStringLiteral("Nessuno")),
                        m_string.seleziona(QStringLiteral("Beep"), QStringLiteral("Sistema")),
                        QStringLiteral("File")});
    const InstrumentSettings &s = m_context.settings;
    ChkBeepEnabled->setChecked(s.headUnitArmBuzzer != 0);
    // A stored value outside 0..2, e.g. 5, shows as none and is saved as 0 on OK.
    CboSuono->setCurrentIndex(s.soundOfThePc >= 0 && s.soundOfThePc <= 2 ? s.soundOfThePc : 0);
    // The dialog works on this copy. CmdSelezioneFile_Click changes it, and only CmdOk_Click
    // writes it into the settings.
    m_waveFile = s.audioFile;
    ChkRicercaAutomatica->setChecked(s.automaticComSearch != 0);
    // Without a link the TCP/IP fields stay empty, and CmdOk_Click writes nothing to a link
    // either.
    if (link) {
        TxtIp->setText(link->winsockRemoteHost());
        TxtPort->setText(link->winsockRemotePort());
    }
}

void FormSetupInstrument::SetLanguage() {
    // At this point the title is still the English one set by the constructor; seleziona chooses
    // between it and the Italian title.
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Impostazioni strumento")));
    // Pairs each control with its Italian caption for m_string.setCaption. The English captions
    // are the texts the constructor gave.
    const std::pair<QObject *, const char *> captions[] = {
        {Frame1, "Impostazioni comunicazione"},
        {Label5, "Porta di comunicazione"},
        {FrameTcpIp, "Impostazioni TCP/IP"},
        {Label2, "Indirizzo IP"},
        {Label3, "Porta remota"},
        {CmdDefault, "Ripristina"},
        {ChkRicercaAutomatica, "Ricerca automatica della porta COM"},
        {Frame2, "Impostazioni moduli"},
        {Label1, "Attenzione! Usare questa funzione quando è connesso un solo modulo alla volta"},
        {CmdSetID, "Imposta identificativo"},
        {CmdChangeID, "Cambia identificativo"},
        {cmdAutoOffset, "Calibrazione"},
        {Frame3, "Impostazioni suoni"},
        {ChkBeepEnabled, "Abilta la segnalazione sonora sull'unità di testa quando i canali sono armati"},
        {Label4, "Suono del PC quando i canali sono armati"},
        {CmdSelezioneFile, "..."},
        {CmdProva, "Prova"},
        {CmdStop, "Stop"},
        {Frame4, "Impostazioni booster"},
        {Label6, "Attenzione! Usare questa funzione quando è connesso un solo booster alla volta"},
        {cmdSetBoosterId, "Imposta identificativo"},
        {CmdHelp, "Problemi di connessione?"},
        {CmdOk, "Ok"},
        {CmdAnnulla, "Annulla"},
    };
    // The literals are UTF-8 byte strings that contain accented letters, so they are converted
    // with fromUtf8.
    for (const auto &[control, italian] : captions)
        m_string.setCaption(control, QString::fromUtf8(italian));
    // Runs after every caption is in place, so the fitting sees the final texts.
    ModuleControls::fitCaptionsToWidth(this);
}

void FormSetupInstrument::CboSerial_Click() {
    // Host, port and Default can be used only while the TCP/IP entry is chosen. Disabling them
    // keeps their text, which CmdOk_Click still writes to the link.
    const bool tcp = CboSerial->currentText() == QLatin1String("TCP/IP");
    for (QWidget *w :
         std::initializer_list<QWidget *>{FrameTcpIp, Label2, Label3, CmdDefault, TxtIp, TxtPort})
        w->setEnabled(tcp);
}

// Writes the default host and port into the link right away, so they stay even if the dialog is
// cancelled. The fields then show the link's values.
void FormSetupInstrument::CmdDefault_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdDefault_Click"));
    ClassCommunication *link = m_context.communication;
    if (!link)
        return;
    link->setWinsockDefaultParameters(true, true);
    TxtIp->setText(link->winsockRemoteHost());
    TxtPort->setText(link->winsockRemotePort());
}

// The file dialog opens in the program folder with the held file name. A cancelled dialog returns
// an empty name, which keeps the previous file.
void FormSetupInstrument::CmdSelezioneFile_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdSelezioneFile_Click"));
    Dialogs::FileDialogRequest request;
    request.title = m_string.seleziona(QStringLiteral("Select a file"), QStringLiteral("Seleziona un file"));
    request.folder = programFolder();
    request.fileName = m_waveFile;
    request.filter = ModuleControls::dialogFilter(QStringLiteral("Audio Wave|*.wav"));
    const QString chosen = Dialogs::service().openFile(request);
    if (!chosen.isEmpty())
        m_waveFile = chosen;
}

void FormSetupInstrument::CmdProva_Click() {
    // Plays the choice currently in the combo box with the held file, before anything is saved.
    playPcSound(CboSuono->currentIndex(), m_waveFile);
}

void FormSetupInstrument::CmdStop_Click() {
    // Stop goes through playPcSound with mode 2 and an empty file name rather than through a
    // separate call.
    playPcSound(2, QString());
}

// Loops so that several modules can be programmed one after another. Each pass asks for an ID,
// checks it, asks the user to connect only that channel, prepares the head unit and sends the ID.
// An empty or cancelled answer, or Cancel on the confirmation, ends the loop. A range error or a
// failed head-unit preparation returns to the prompt.
void FormSetupInstrument::CmdSetID_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdSetID_Click"));
    const QString title = m_string.seleziona(QStringLiteral("Channel ID Setup"),
                                             QStringLiteral("Impostazione identificativo canale"));
    // The last accepted ID is offered again, e.g. after 12 is accepted the next prompt shows "12".
    // The first prompt shows "1".
    double proposed = 1;
    for (;;) {
        const std::optional<QString> answer = Dialogs::inputBox(
            m_string.seleziona(QStringLiteral("Insert channel identifier:"),
                               QStringLiteral("Inserire l'identificativo del canale:")),
            m_string.seleziona(QStringLiteral("Setup ID"), QStringLiteral("Impostazione identificativo")),
            QString::number(proposed, 'f', 0));
        if (!answer || answer->isEmpty())
            return;
        const double id = InstrumentSetup::typedId(*answer);
        // A module ID is one byte on the wire: anything outside 1..255 is refused, never cut down.
        if (!InstrumentSetup::isIdInRange(id, InstrumentSetup::kLastChannelId)) {
            Dialogs::msgBox(
                m_string.seleziona(QStringLiteral("ID number error.\r\nThe range must be 1-255."),
                                   QStringLiteral("Errore nel numero di ID.\r\nIl valore deve essere "
                                                  "compreso tra 1 e 255.")),
                Dialogs::vbExclamation, title);
            continue;
        }
        proposed = id;
        const int channelId = static_cast<int>(id);
        if (Dialogs::msgBox(
                m_string.seleziona(QStringLiteral("Connect to serial port only the channel "),
                                   QStringLiteral("Connettere alla porta seriale solo il canale ")) +
                    QString::number(channelId),
                Dialogs::vbOKCancel | Dialogs::vbExclamation, title) != Dialogs::vbOK)
            return;
        // With no link or system, or when the head unit cannot be prepared, the loop returns to
        // the prompt without any message.
        if (!m_context.communication || !m_context.system ||
            InstrumentSetup::prepareHeadUnit(*m_context.communication, *m_context.system) !=
                ClassCommunication::resultOk)
            continue;
        QString reply;
        // Only the result code decides which message is shown; the reply text is not displayed.
        if (m_context.communication->setChannelId(channelId, reply) == ClassCommunication::resultOk)
            Dialogs::msgBox(m_string.seleziona(QStringLiteral("Ok"), QStringLiteral("Fatto")),
                            Dialogs::vbInformation, title);
        else
            Dialogs::msgBox(m_string.seleziona(QStringLiteral("Error"), QStringLiteral("Errore")),
                            Dialogs::vbExclamation, title);
    }
}

// Unlike the channel ID, the prompt loops only until isIdInRange accepts the ID against
// kLastBoosterId. After that one attempt is made and the method returns. There is no confirmation
// step, and a failed head-unit preparation ends the method without a message.
void FormSetupInstrument::cmdSetBoosterId_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdSetBoosterId_Click"));
    const QString title =
        m_string.seleziona(QStringLiteral("Set booster ID"), QStringLiteral("Imposta ID del booster"));
    double id = 0;
    for (;;) {
        const std::optional<QString> answer = Dialogs::inputBox(
            m_string.seleziona(QStringLiteral("Set the new ID:"), QStringLiteral("Imposta il nuovo ID:")),
            QStringLiteral("Booster"), QString());
        if (!answer || answer->isEmpty())
            return;
        id = InstrumentSetup::typedId(*answer);
        if (InstrumentSetup::isIdInRange(id, InstrumentSetup::kLastBoosterId))
            break;
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("ID number error.\r\nThe range must be 1-8."),
                                           QStringLiteral("Errore nel numero di ID.\r\nIl valore deve essere "
                                                          "compreso tra 1 e 8.")),
                        Dialogs::vbExclamation, title);
    }
    if (!m_context.communication || !m_context.system ||
        InstrumentSetup::prepareHeadUnit(*m_context.communication, *m_context.system) !=
            ClassCommunication::resultOk)
        return;
    QString reply;
    // The double is converted to int only after the range check has passed.
    if (m_context.communication->setBoosterId(static_cast<int>(id), reply) == ClassCommunication::resultOk)
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("Ok"), QStringLiteral("Fatto")),
                        Dialogs::vbInformation, title);
    else
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("Error"), QStringLiteral("Errore")),
                        Dialogs::vbExclamation, title);
}

// Opens the change-ID dialog modally with this dialog's language, link and system. Its changes go
// to the instrument directly, whatever is later chosen here with OK or Cancel.
void FormSetupInstrument::CmdChangeID_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdChangeID_Click"));
    FormModificaId dialog(this);
    dialog.initialize(m_string.lingua(), m_context.communication, m_context.system);
    dialog.exec();
}

void FormSetupInstrument::CmdHelp_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdHelp_Click"));
    // The COM port help runs modally in the current language.
    FormHelpCommport help(this);
    help.initialize(m_string.lingua());
    help.exec();
}

void FormSetupInstrument::cmdAutoOffset_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdAutoOffset_Click"));
    // Without a calibration callback the button does nothing.
    if (!m_context.calibrateOffset)
        return;
    // The wait cursor covers only the blocking call. It is restored before any message box
    // appears, so the boxes show the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int32_t result = m_context.calibrateOffset();
    QApplication::restoreOverrideCursor();
    const QString title = m_string.seleziona(QStringLiteral("Auto offset calibration"),
                                             QStringLiteral("Calibrazione auto offset"));
    // Result codes 0, 5, 10 and 19 have messages of their own. Any other code is shown as a
    // number, e.g. 7 gives the message ending in "7".
    switch (result) {
    case 0:
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("Ok."), QStringLiteral("Fatto.")),
                        Dialogs::vbInformation, title);
        break;
    case 5:
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("Error: No answer."),
                                           QStringLiteral("Errore: Nessuna risposta.")),
                        Dialogs::vbCritical, title);
        break;
    case 10:
        Dialogs::msgBox(
            m_string.seleziona(QStringLiteral("Error: Answer."), QStringLiteral("Errore: Risposta.")),
            Dialogs::vbCritical, title);
        break;
    case 19:
        Dialogs::msgBox(m_string.seleziona(QStringLiteral("Function not supported."),
                                           QStringLiteral("Funzione non supportata.")),
                        Dialogs::vbExclamation);
        break;
    default:
        Dialogs::msgBox(
            m_string.seleziona(QStringLiteral("Errore: Code "), QStringLiteral("Errore: Codice ")) +
                QString::number(result),
            Dialogs::vbCritical, title);
        break;
    }
}

void FormSetupInstrument::CmdOk_Click() {
    // Writes back in this order: the link's port type and serial port, then the settings, then the
    // TCP/IP host and port with a test. It then closes the main window's serial port, saves and
    // accepts. The link is updated before saving because saveSettings reads the link's settings
    // from the link.
    ModuleError::Trace trace(kObject, QStringLiteral("CmdOk_Click"));
    ClassCommunication *link = m_context.communication;
    if (link) {
        // The last entry means TCP/IP, the same rule Form_Load uses to select it.
        if (CboSerial->currentIndex() == CboSerial->count() - 1) {
            link->setCommunicationPortType(ClassCommunication::portTcpIp);
        } else {
            link->setCommunicationPortType(ClassCommunication::portSerial);
            // The port number is read back from the entry's text, e.g. the entry for port 3 gives
            // 3, and is stored as int16_t.
            link->setSerialPortNumber(
                static_cast<int16_t>(InstrumentSetup::portNumberOfEntry(CboSerial->currentText())));
        }
    }
    InstrumentSettings &s = m_context.settings;
    s.headUnitArmBuzzer = ChkBeepEnabled->isChecked() ? 1 : 0;
    s.soundOfThePc = CboSuono->currentIndex();
    s.audioFile = m_waveFile;
    s.automaticComSearch = ChkRicercaAutomatica->isChecked() ? 1 : 0;
    if (link) {
        // Written even when a serial port is chosen, because the disabled fields keep their text.
        link->setWinsockRemotePort(TxtPort->text());
        link->setWinsockRemoteHost(TxtIp->text());
        // Tested only after both host and port are set. On failure the link is given its default
        // parameters in their place.
        if (link->testWinsockControl() != ClassCommunication::resultOk) {
            Dialogs::msgBox(
                m_string.seleziona(QStringLiteral("Remote Port error. It'll set to default."),
                                   QStringLiteral("Errore nell'impostazione Porta remota. Il valore "
                                                  "sarà impostato con quello di default.")),
                Dialogs::vbExclamation,
                m_string.seleziona(QStringLiteral("Error"), QStringLiteral("Errore")));
            link->setWinsockDefaultParameters(false, true);
        }
    }
    // Closed only if it is open, so that the link opens the newly chosen port at its next command.
    if (m_context.serialControl && m_context.serialControl->isOpen())
        m_context.serialControl->close();
    // Files that could not be written come back as paths and are reported. The dialog accepts
    // afterwards in every case.
    if (m_context.saveSettings)
        ModuleOrva::showMessageErrorOfUnwritableSettings(m_context.saveSettings(s), m_string.lingua());
    accept();
}
