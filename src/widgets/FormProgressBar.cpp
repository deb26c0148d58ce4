/*
 * Shows the progress of a run reported by ClassElaborationProgress signals. initialize stores the
 * sender window, the label, the language, the signal source and whether Break may show. formLoad
 * runs on the first show or when a run starts: it disables the sender and sets the texts. Each
 * processing signal moves the bar and processes pending events, and endProcess hides the window,
 * then enables the sender again and gives it the focus. While the window is loaded it refuses both
 * closing and Escape, and Break only asks the source to stop.
 */
#include "FormProgressBar.h"

#include "ClassElaborationProgress.h"
#include "ModuleError.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kObject = QStringLiteral("Form - FormProgressBar");
// The bar runs from 0 to 10000, which gives the bar a resolution of one ten-thousandth of the
// span.
constexpr int kSteps = 10000;

int px(int twips) {
    // Integer division truncates: 4275 twips gives 285 px, and 195 gives 13.
    return twips / 15;
}
} // namespace

FormProgressBar::FormProgressBar(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormProgressBar"));
    setWindowTitle(QStringLiteral("Process"));
    setFixedSize(px(4275), px(1605));
    lblProcess = new QLabel(QStringLiteral("Process"), this);
    lblProcess->setObjectName(QStringLiteral("lblProcess"));
    lblProcess->setAlignment(Qt::AlignCenter);
    lblProcess->setGeometry(px(180), px(180), px(3885), px(195) + 4);
    prbProcess = new QProgressBar(this);
    prbProcess->setObjectName(QStringLiteral("prbProcess"));
    prbProcess->setGeometry(px(180), px(585), px(3885), px(375));
    prbProcess->setRange(0, kSteps);
    prbProcess->setValue(0);
    prbProcess->setTextVisible(false);
    cmdBreak = new QPushButton(QStringLiteral("Break"), this);
    cmdBreak->setObjectName(QStringLiteral("cmdBreak"));
    cmdBreak->setGeometry(px(3060), px(1170), px(1005), px(330));
    connect(cmdBreak, &QPushButton::clicked, this, &FormProgressBar::cmdBreak_Click);
}

FormProgressBar::~FormProgressBar() {
    // A window released while loaded gives the sender back.
    if (m_loaded && m_sender)
        m_sender->setEnabled(true);
}

void FormProgressBar::initialize(QWidget *sender, const QString &labelFunction, int16_t language,
                                 ClassElaborationProgress *elaborationProgress, bool isBrealAvailable) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_sender = sender;
    m_language.setLingua(language);
    m_labelFunction = labelFunction;
    // A second initialize disconnects the previous source, so no signal is handled twice.
    if (m_progress)
        disconnect(m_progress, nullptr, this, nullptr);
    m_progress = elaborationProgress;
    if (elaborationProgress) {
        connect(elaborationProgress, &ClassElaborationProgress::startProcess, this,
                &FormProgressBar::lElaborationProgress_startProcess);
        connect(elaborationProgress, &ClassElaborationProgress::processing, this,
                &FormProgressBar::lElaborationProgress_processing);
        connect(elaborationProgress, &ClassElaborationProgress::endProcess, this,
                &FormProgressBar::lElaborationProgress_endProcess);
    }
    m_breakAvailable = isBrealAvailable;
    m_initialized = true;
}

void FormProgressBar::formLoad() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    // Showing the window and startProcess both call this, so only the first call takes effect
    // until formUnload.
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_sender)
        m_sender->setEnabled(false);
    // Without initialize, language 0 is used.
    if (!m_initialized)
        m_language.setLingua(0);
    cmdBreak->setVisible(m_breakAvailable);
    setWindowTitle(m_language.seleziona(QStringLiteral("Process"), QStringLiteral("Elaborazione")));
    lblProcess->setText(m_labelFunction);
    cmdBreak->setText(QStringLiteral("Break"));
    t.step(40, [&] { m_language.setCaption(cmdBreak, QStringLiteral("Interrompi")); });
}

void FormProgressBar::formUnload() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Unload"));
    if (!m_loaded)
        return;
    m_loaded = false;
    hide();
    if (m_sender) {
        m_sender->setEnabled(true);
        m_sender->setFocus();
    }
}

void FormProgressBar::showEvent(QShowEvent *event) {
    formLoad();
    // Centred on the window that owns it.
    if (QWidget *owner = parentWidget() ? parentWidget() : m_sender.data()) {
        const QRect o = owner->frameGeometry();
        move(o.x() + (o.width() - frameGeometry().width()) / 2,
             o.y() + (o.height() - frameGeometry().height()) / 2);
    }
    QDialog::showEvent(event);
}

void FormProgressBar::closeEvent(QCloseEvent *event) {
    // No control box: the window closes only at the end of the run.
    if (m_loaded)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void FormProgressBar::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape)
        return; // Escape would close a dialog
    QDialog::keyPressEvent(event);
}

void FormProgressBar::setBarValue(double value) {
    m_value = value;
    const double span = m_max - m_min;
    // A zero span gives 0, and a NaN fraction fails f == f and becomes 0. Example: min 0, max 200
    // and value 50 give 0.25, which is 2500 steps.
    double f = span != 0 ? (value - m_min) / span : 0.0;
    if (!(f == f))
        f = 0.0;
    prbProcess->setValue(static_cast<int>(std::clamp(f, 0.0, 1.0) * kSteps));
}

double FormProgressBar::progressFraction() const {
    // Read back from the bar's integer value, so the result moves in steps of 1/10000.
    return static_cast<double>(prbProcess->value()) / kSteps;
}

void FormProgressBar::lElaborationProgress_startProcess(double minimum, double maximum) {
    ModuleError::Trace t(kObject, QStringLiteral("lElaborationProgress_startProcess"));
    formLoad(); // a later phase loads the closed window again, without showing it
    // The bounds are kept as float, so they lose precision beyond float range.
    m_min = static_cast<float>(minimum);
    m_max = static_cast<float>(maximum);
    setBarValue(0);
    // Repainting at once shows the reset bar even if the run does not return to the event loop.
    prbProcess->repaint();
}

void FormProgressBar::lElaborationProgress_processing(double value, double, double) {
    ModuleError::Trace t(kObject, QStringLiteral("lElaborationProgress_processing"));
    setBarValue(static_cast<float>(value));
    // Processing events keeps the window painted and lets a Break click through while the run
    // continues inside this call.
    QCoreApplication::processEvents();
}

void FormProgressBar::lElaborationProgress_endProcess() {
    ModuleError::Trace t(kObject, QStringLiteral("lElaborationProgress_endProcess"));
    formUnload();
}

void FormProgressBar::cmdBreak_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdBreak_Click"));
    // Break only asks the source to stop; the window closes when endProcess arrives.
    if (m_progress)
        m_progress->breakProcess();
}
