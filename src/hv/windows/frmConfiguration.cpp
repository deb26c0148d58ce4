/*
 * Runs the H/V configuration dialog. It shows the sampling rate and total time from a
 * ClassConfiguration, saves changes to that object and its file, and on Start runs one
 * HvAcquisitionRun synchronously against the port. The run calls back through closeHvWindows and
 * handOver, which pass each recorded window to the shared real-time H/V window. While a run is in
 * progress, m_running blocks a second Start and any close. Escape, Close and reject all go through
 * close(), so closeEvent's save prompt and the re-enabling of the sender apply to each of them.
 */
#include "frmConfiguration.h"

#include "ClassConfiguration.h"
#include "ClassText.h"
#include "FrmHV.h"
#include "ModuleCombo.h"
#include "ModuleConfiguration.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleHVWindows.h"
#include "SamplingTables.h"
#include "Vb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
const QString kObject = QStringLiteral("Form - FrmConfiguration");
} // namespace

frmConfiguration::frmConfiguration(HvRunPort *port, QWidget *parent) : QDialog(parent), m_port(port) {
    // The dialog deletes itself once closed, and openHvConfiguration relies on this since it keeps
    // no owner.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("HV configuration"));
    label2 = new QLabel(QStringLiteral("Sampling rate / Step"), this);
    cboSps = new QComboBox(this);
    Label15 = new QLabel(QStringLiteral("Total recording time (min)"), this);
    txtTime = new QLineEdit(QStringLiteral("1"), this);
    txtTime->setAlignment(Qt::AlignCenter);
    cmdOk = new QPushButton(QStringLiteral("Start"), this);
    cmdOk->setStyleSheet(QStringLiteral("background-color: rgb(0, 192, 0);"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton *b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(cboSps, 0, 1);
    grid->addWidget(Label15, 1, 0);
    grid->addWidget(txtTime, 1, 1);
    grid->addWidget(cmdOk, 2, 0);
    grid->addWidget(cmdCancel, 2, 1);
    // The fixed size is 4800 by 1800 twips at 15 twips per pixel, which is 320 by 120 pixels.
    setFixedSize(4800 / 15, 1800 / 15);
    connect(cmdOk, &QPushButton::clicked, this, &frmConfiguration::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConfiguration::cmdCancel_Click);
    txtTime->installEventFilter(this);
}

void frmConfiguration::initialize(ClassConfiguration *configuration, const QString &workFolder,
                                  ClassCommunication *communication, const QString &survej, QWidget *sender,
                                  int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_configuration = configuration;
    m_workFolder = workFolder;
    m_communication = communication;
    m_survey = survej;
    m_sender = sender;
    // initialize only stores pointers and the language; nothing is read until the first show.
    m_string.setLingua(language);
}

void frmConfiguration::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Showing the dialog again does not reload the controls or disable the sender a second time.
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmConfiguration::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    const QStringList &rates = SamplingTables::standard().samplingRatePeriodTable();
    ModuleCombo::populateCombo(rates, cboSps);
    if (m_configuration) {
        // The combo index is looked up from the configured rate in the same table that filled the
        // combo.
        cboSps->setCurrentIndex(ModuleCombo::getIndex(rates, m_configuration->sps()));
        txtTime->setText(Vb::cstr(m_configuration->totalRecordingTime()));
    }
    ClassText::wrap(txtTime, true);
    setLanguage();
    // The sender stays disabled until closeEvent accepts a close.
    if (m_sender)
        m_sender->setEnabled(false);
}

void frmConfiguration::setLanguage() {
    ModuleError::Trace trace(kObject, QStringLiteral("setLanguage"));
    // One title in both languages: "Configuration" alone reads as the main
    // window's acquisition configuration.
    setWindowTitle(QStringLiteral("HV configuration"));
    m_string.setCaption(label2, QStringLiteral("Frequenza / Passo"));
    m_string.setCaption(Label15, QStringLiteral("Durata totale (min)"));
    m_string.setCaption(cmdOk, QStringLiteral("Inizia"));
    m_string.setCaption(cmdCancel, QStringLiteral("Chiudi"));
}

bool frmConfiguration::DatiModificati() const {
    if (!m_configuration)
        return false;
    // The values read from the combo text and the time box are compared with the stored ones;
    // without a configuration nothing counts as changed, so closing never prompts.
    return Vb::val(cboSps->currentText()) != m_configuration->sps() ||
           Vb::val(txtTime->text()) != m_configuration->totalRecordingTime();
}

void frmConfiguration::SalvaLeModifiche() {
    ModuleError::Trace trace(kObject, QStringLiteral("SalvaLeModifiche"));
    // The configuration object is updated first, then copied into a record that is written to the
    // configurations file.
    m_configuration->setSps(Vb::clng(Vb::val(cboSps->currentText())));
    m_configuration->setTotalRecordingTime(Vb::val(txtTime->text()));
    StructConfiguration record;
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*m_configuration, record);
    ModuleConfiguration configurations;
    configurations.initializeConfigurationsPath();
    configurations.SaveConfigurazione(false, record, record, m_string.lingua());
}

void frmConfiguration::cmdOk_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdOk_Click"));
    // Start does nothing while a run is in progress, or without a configuration or a port.
    if (m_running || !m_configuration || !m_port)
        return;
    // Changes are saved before the run, so the recording uses the values shown.
    if (DatiModificati())
        SalvaLeModifiche();
    m_running = true;
    setEnabled(false);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().right() + 1 - frameGeometry().width(),
             screen->availableGeometry().top());
    struct Done {
        frmConfiguration *w;
        ~Done() {
            w->m_running = false;
            w->setEnabled(true);
        }
    } done{this};
    HvAcquisitionRun run(*m_port, *this);
    // The dialog stays disabled for as long as run takes, and the result stays readable through
    // lastRun.
    m_lastRun = run.run(*m_configuration, m_workFolder, m_string.lingua());
}

void frmConfiguration::closeHvWindows() {
    // Closes every top-level FrmHV, and each one may still refuse.
    ModuleHV::closeForm(QStringLiteral("FrmHV"));
}

void frmConfiguration::handOver(const QString &workFolder, int32_t sps, SignalWindow window) {
    ModuleError::Trace trace(kObject, QStringLiteral("initializeHv"));
    // The shared H/V window is reused or created, initialised as non-modal and shown, and only
    // then given the recording.
    FrmHV *hv = ModuleHV::initializeFormHv(workFolder, sps, false);
    hv->show();
    hv->AddSignalWindow(std::move(window));
}

void frmConfiguration::cmdCancel_Click() {
    close();
}

void frmConfiguration::reject() {
    // Routing reject to close makes closeEvent's checks apply instead of the dialog simply being
    // hidden.
    close();
}

void frmConfiguration::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmConfiguration::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtTime && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed here, so the dialog never acts on it; the box is passed to
            // replaceCommaOnTextBox instead.
            ModuleControls::replaceCommaOnTextBox(txtTime);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmConfiguration::closeEvent(QCloseEvent *event) {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Unload"));
    // A measurement in progress keeps the window.
    if (m_running) {
        event->ignore();
        return;
    }
    if (DatiModificati()) {
        const int16_t answer = ModuleConfiguration::doYouWantSaveTheConfiguration(m_string.lingua());
        // Answer 6 saves and closes, 7 closes without saving, and any other answer keeps the
        // dialog open.
        if (answer == 6) {
            SalvaLeModifiche();
        } else if (answer != 7) {
            event->ignore();
            return;
        }
    }
    // Graphic windows are closed only once the close is certain.
    ModuleHV::closeForm(QStringLiteral("FormGraphic"));
    if (m_sender) {
        m_sender->setEnabled(true);
        // m_sender is a QPointer, so a sender that has already been deleted is skipped.
        m_sender->setFocus();
    }
    event->accept();
}

frmConfiguration *openHvConfiguration(HvRunPort *port, ClassConfiguration *configuration,
                                      const QString &workFolder, ClassCommunication *communication,
                                      QWidget *sender, int language) {
    auto *window = new frmConfiguration(port);
    // The survey is passed as an empty string.
    window->initialize(configuration, workFolder, communication, QString(), sender, language);
    window->show();
    return window;
}
