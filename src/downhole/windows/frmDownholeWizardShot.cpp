/*
 * Builds the third wizard step's window in code and keeps it in line with a DownholeShotStep,
 * which Form_Load creates from the survey each time the window is shown. Each action (next shot,
 * manual shot, removing a recording) calls the step and then refresh. refresh repopulates both
 * grids from the step's lists, then sets Start, Backward/Cancel/Exit and Next from the step's
 * answers. Right clicks on the recordings grid are caught by an event filter, which stores the
 * clicked row for the popup menu's two actions. The navigation buttons all end in leave with -1, 1
 * or 0.
 */
#include "frmDownholeWizardShot.h"

#include "ClassConfiguration.h"
#include "FlexGrid.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "Vb.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// Object name passed to every ModuleError::Trace in this window.
const QString kObject = QStringLiteral("Form - FrmDownholeWizardShot");
}

// Creates every widget and layout once and needs no survey: the texts come from
// SetLanguageOfLabels and the data from Form_Load.
frmDownholeWizardShot::frmDownholeWizardShot(QWidget *parent) : DownholeStepDialog(parent) {
    setObjectName(QStringLiteral("frmDownholeWizardShot"));
    WindowPlacement::centreOnScreen(this);
    // Helper that makes a QLabel with the given parent, so Qt's parent ownership deletes it with
    // its group box or the window.
    auto label = [](QWidget *owner, const QString &text = {}) { return new QLabel(text, owner); };
    fraConfiguration = new QGroupBox(this);
    Label4 = label(fraConfiguration);
    Label5 = label(fraConfiguration);
    Label6 = label(fraConfiguration);
    // Placeholders that stay until Form_Load finds a configuration on the survey.
    lblSps = label(fraConfiguration, QStringLiteral("?"));
    lblTime = label(fraConfiguration, QStringLiteral("?"));
    lblChannels = label(fraConfiguration, QStringLiteral("?"));
    auto *configuration = new QGridLayout(fraConfiguration);
    configuration->addWidget(Label4, 0, 0);
    configuration->addWidget(lblSps, 0, 1);
    configuration->addWidget(Label5, 1, 0);
    configuration->addWidget(lblTime, 1, 1);
    configuration->addWidget(Label6, 2, 0);
    configuration->addWidget(lblChannels, 2, 1);
    fraParameters = new QGroupBox(this);
    Label8 = label(fraParameters);
    Label9 = label(fraParameters);
    Label10 = label(fraParameters);
    lblMaximumDepth = label(fraParameters);
    lblStep = label(fraParameters);
    lblOrder = label(fraParameters);
    auto *parameters = new QGridLayout(fraParameters);
    parameters->addWidget(Label8, 0, 0);
    parameters->addWidget(lblMaximumDepth, 0, 1);
    parameters->addWidget(Label9, 1, 0);
    parameters->addWidget(lblStep, 1, 1);
    parameters->addWidget(Label10, 2, 0);
    parameters->addWidget(lblOrder, 2, 1);
    fraFile = new QGroupBox(this);
    Label11 = label(fraFile);
    Label12 = label(fraFile);
    lblFileName = label(fraFile);
    lblFolder = label(fraFile);
    lblFolder->setWordWrap(true);
    // Word wrap with a width cap keeps a long work-folder path from widening the left column.
    lblFolder->setMaximumWidth(260);
    auto *file = new QGridLayout(fraFile);
    file->addWidget(Label11, 0, 0);
    file->addWidget(lblFileName, 0, 1);
    file->addWidget(Label12, 1, 0);
    file->addWidget(lblFolder, 1, 1);

    Label15 = label(this);
    grdMissingShots = new FlexGrid(this);
    // The minimum width is the two column widths set in Form_Load (1000 + 1000 = 2000) divided by
    // 15, plus 40, the same scale used for grdFiles below.
    grdMissingShots->setMinimumSize(2000 / 15 + 40, 300);
    cmdShot = new QPushButton(this);
    // The layout places this frame rather than cmdShot itself, and highlightShotToDo shows or
    // hides it.
    shpShot = new HighlightFrame(cmdShot, this);
    cmdManualShot = new QPushButton(this);
    fraShot = new QGroupBox(this);
    Label13 = label(fraShot);
    Label14 = label(fraShot);
    cboDepth = new QComboBox(fraShot);
    cboType = new QComboBox(fraShot);
    cmdStartManualShot = new QPushButton(fraShot);
    auto *manual = new QGridLayout(fraShot);
    manual->addWidget(Label13, 0, 0);
    manual->addWidget(cboDepth, 0, 1);
    manual->addWidget(Label14, 1, 0);
    manual->addWidget(cboType, 1, 1);
    manual->addWidget(cmdStartManualShot, 2, 0, 1, 2);
    Label16 = label(this);
    grdFiles = new FlexGrid(this);
    // The columns, the frame and a vertical scroll bar, and no more: the step
    // must fit a 1024 pixels wide screen in Italian too.
    grdFiles->setMinimumSize(6500 / 15 + 20, 300);
    // Right clicks on the cells arrive at the viewport, so the filter is installed there;
    // eventFilter turns them into the popup menu.
    grdFiles->viewport()->installEventFilter(this);
    mnuRecording = new QMenu(this);
    // Both actions keep empty texts until SetLanguageOfLabels runs.
    mnuRemoveRecording = mnuRecording->addAction(QString());
    mnuShowRecording = mnuRecording->addAction(QString());

    cmdBackward = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdForward = new QPushButton(this);
    // cmdForward sits inside this frame, which takes its place in the button row.
    shpSelectChannels = new HighlightFrame(cmdForward, this);
    cmdExit = new QPushButton(this);
    // With auto-default off, Enter does not press whichever of these buttons has focus.
    for (QPushButton *b :
         {cmdShot, cmdManualShot, cmdStartManualShot, cmdBackward, cmdCancel, cmdForward, cmdExit})
        b->setAutoDefault(false);
    setEscapeButton(cmdCancel);

    auto *left = new QVBoxLayout;
    left->addWidget(fraConfiguration);
    left->addWidget(fraParameters);
    left->addWidget(fraFile);
    left->addStretch();
    auto *middle = new QVBoxLayout;
    middle->addWidget(Label15);
    middle->addWidget(grdMissingShots, 1);
    middle->addWidget(shpShot);
    middle->addWidget(cmdManualShot);
    middle->addWidget(fraShot);
    auto *right = new QVBoxLayout;
    right->addWidget(Label16);
    right->addWidget(grdFiles, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(middle);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBackward);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(shpSelectChannels);
    buttons->addWidget(cmdExit);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    // Uses m_language as it stands at construction; Form_Load sets the texts again, after
    // setLanguage may have changed it.
    SetLanguageOfLabels();
    // The manual-parameters frame opens only through cmdManualShot_Click. Next stays off until
    // cmdSelectChannelsSetProperty asks the step.
    fraShot->hide();
    cmdForward->setEnabled(false);

    connect(cmdShot, &QPushButton::clicked, this, &frmDownholeWizardShot::cmdShot_Click);
    connect(cmdManualShot, &QPushButton::clicked, this, &frmDownholeWizardShot::cmdManualShot_Click);
    connect(cmdStartManualShot, &QPushButton::clicked, this,
            &frmDownholeWizardShot::cmdStartManualShot_Click);
    connect(mnuRemoveRecording, &QAction::triggered, this, &frmDownholeWizardShot::mnuRemoveRecording_Click);
    connect(mnuShowRecording, &QAction::triggered, this, &frmDownholeWizardShot::mnuShowRecording_Click);
    connect(cmdBackward, &QPushButton::clicked, this, &frmDownholeWizardShot::cmdBackward_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDownholeWizardShot::cmdCancel_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmDownholeWizardShot::cmdForward_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmDownholeWizardShot::cmdExit_Click);
}

frmDownholeWizardShot::~frmDownholeWizardShot() = default;

// Form_Load runs on every show, so the survey, language, services and fromOpen setters must be
// called before the window is shown; each show builds a new step.
void frmDownholeWizardShot::showEvent(QShowEvent *event) {
    Form_Load();
    DownholeStepDialog::showEvent(event);
}

void frmDownholeWizardShot::SetLanguageOfLabels() {
    setWindowTitle(ModuleStrings::getString3("Downhole: Shot", "Downhole: Acquisizioni", m_language));
    cmdBackward->setText(ModuleStrings::getString3("Backward", "Indietro", m_language));
    cmdCancel->setText(ModuleStrings::getString3("Cancel", "Annulla", m_language));
    cmdExit->setText(ModuleStrings::getString3("Exit", "Esci", m_language));
    cmdForward->setText(ModuleStrings::getString3("Next", "Avanti", m_language));
    cmdShot->setText(
        ModuleStrings::getString3("Start new recording", "Avvia nuova registrazione", m_language));
    cmdManualShot->setText(ModuleStrings::getString3(
        "Recording with manual parameters", "Esegui acquisizione con parametri manuali", m_language));
    cmdStartManualShot->setText(ModuleStrings::getString3("Start", "Avvia", m_language));
    fraConfiguration->setTitle(ModuleStrings::getString3("Configuration", "Configurazione", m_language));
    fraShot->setTitle(ModuleStrings::getString3("Manual parameters", "Parametri acquisizione", m_language));
    Label4->setText(ModuleStrings::getString3("Sampling rate (Hz)", "Frequenza (Hz)", m_language));
    Label5->setText(ModuleStrings::getString3("Recording time (s)", "Durata (s)", m_language));
    Label6->setText(ModuleStrings::getString3("Number of channels", "Numero di canali", m_language));
    fraParameters->setTitle(ModuleStrings::getString3("Parameters", "Parametri", m_language));
    Label8->setText(ModuleStrings::getString3("Max depth", "Massima profondità", m_language));
    Label9->setText(ModuleStrings::getString3("Step", "Passo", m_language));
    Label10->setText(ModuleStrings::getString3("Order", "Sequenza", m_language));
    fraFile->setTitle(ModuleStrings::getString3("Save to...", "Salvataggio file", m_language));
    Label11->setText(ModuleStrings::getString3("File name", "Nome del file", m_language));
    Label12->setText(ModuleStrings::getString3("Work folder", "Cartella di lavoro", m_language));
    Label13->setText(ModuleStrings::getString3("Depth", "Profondità", m_language));
    Label14->setText(ModuleStrings::getString3("Type", "Tipo", m_language));
    Label15->setText(ModuleStrings::getString3("Shots to do", "Acquisizioni da fare", m_language));
    Label16->setText(ModuleStrings::getString3("Recordings done", "Registrazioni fatte", m_language));
    mnuRemoveRecording->setText(ModuleStrings::getString3("Remove", "Elimina", m_language));
    mnuShowRecording->setText(ModuleStrings::getString3("Show", "Visualizza", m_language));
}

// Fills the read-only panels from the survey, rebuilds both grid wrappers with their columns,
// creates the step and refreshes. Without a survey nothing after the labels runs, so no step is
// created.
void frmDownholeWizardShot::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLanguageOfLabels();
    fraShot->hide();
    if (!m_survey)
        return;
    // Without a configuration the three labels keep the text they already had.
    if (m_survey->configuration) {
        lblSps->setText(Vb::str(m_survey->configuration->sps()));
        lblTime->setText(Vb::str(m_survey->configuration->samplingLen()));
        lblChannels->setText(Vb::str(m_survey->configuration->getNumberOfChannels()));
    }
    lblFolder->setText(QDir::toNativeSeparators(m_survey->workFolder));
    lblFileName->setText(m_survey->fileName);
    lblOrder->setText(m_survey->orderDownTop ? QStringLiteral("Down -> Top") : QStringLiteral("Top -> Down"));
    lblMaximumDepth->setText(Vb::str(m_survey->maximumDepth));
    lblStep->setText(Vb::str(m_survey->step));
    // Assigning a fresh ClassGrid1 drops the columns of an earlier show before they are added
    // again.
    m_filesGrid = ClassGrid1();
    m_filesGrid.initControlProperty(grdFiles);
    m_filesGrid.addColumn(ModuleStrings::getString3("Depth", "Profondità", m_language),
                          FlexGrid::flexAlignCenterCenter, 1000);
    m_filesGrid.addColumn(ModuleStrings::getString3("Type", "Tipo", m_language),
                          FlexGrid::flexAlignCenterCenter, 1000);
    // The three widths add up to 6500, the figure the constructor sizes grdFiles from.
    m_filesGrid.addColumn(ModuleStrings::getString3("File name", "Nome del file", m_language),
                          FlexGrid::flexAlignCenterCenter, 4500);
    m_missingGrid = ClassGrid1();
    m_missingGrid.initControlProperty(grdMissingShots);
    m_missingGrid.addColumn(ModuleStrings::getString3("Depth", "Profondità", m_language),
                            FlexGrid::flexAlignCenterCenter, 1000);
    m_missingGrid.addColumn(ModuleStrings::getString3("Type", "Tipo", m_language),
                            FlexGrid::flexAlignCenterCenter, 1000);
    // Created after the grid wrappers are ready, because refresh, called next, reads the step's
    // lists into them.
    m_step = std::make_unique<DownholeShotStep>(*m_survey, m_language, m_services);
    refresh();
}

// Fills the grids first, then the controls whose state depends on the step; every handler that
// changes the step ends here.
void frmDownholeWizardShot::refresh() {
    updateFilesGrid();
    updateMissingGrid();
    cmdBackwardSetProperty();
    // Marks the first missing shot again after the grid was repopulated, and enables Start if the
    // step can shoot.
    highlightShotToDo(true);
    cmdSelectChannelsSetProperty();
}

namespace {

// Rows of one depth share a colour; the groups alternate white and light grey.
void alternateRowsColors(FlexGrid *grid, const DownholeList &list, ClassGrid1 &wrapper) {
    const QColor white(255, 255, 255);
    const QColor grey(192, 192, 192);
    // Starting from grey makes the first group white. Example: depths 1, 1, 2, 3, 3 give white,
    // white, grey, white, white.
    QColor colour = grey;
    bool first = true;
    // first forces a change on row 1 whatever the first depth is, so the -1 starting value never
    // has to differ from a real depth.
    double depth = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (first || list[i]->depth != depth) {
            colour = colour == white ? grey : white;
            depth = list[i]->depth;
            first = false;
        }
        // Data rows start at 1 because row 0 holds the titles.
        wrapper.setRowColor(grid, static_cast<int16_t>(i + 1), colour);
    }
}

} // namespace

// Builds one row per recording (depth, type text, file name) and hands the rows to the wrapper
// with drawing suspended, so the grid repaints once.
void frmDownholeWizardShot::updateFilesGrid() {
    const DownholeList &list = m_step->recordings();
    std::vector<std::vector<QString>> rows;
    for (const DownholeEntry &e : list)
        rows.push_back({ModuleDownhole::getDepthString(e->depth),
                        ModuleDownhole::shotTypeText(e->shotType, m_language), e->fileName});
    grdFiles->setRedraw(false);
    m_filesGrid.populate(grdFiles, static_cast<int16_t>(rows.size()), rows);
    alternateRowsColors(grdFiles, list, m_filesGrid);
    grdFiles->setRedraw(true);
}

void frmDownholeWizardShot::updateMissingGrid() {
    const DownholeList &list = m_step->missingShots();
    std::vector<std::vector<QString>> rows;
    // A survey lists at most a few thousand shots; the grid shows them all.
    for (const DownholeEntry &e : list)
        rows.push_back({ModuleDownhole::getDepthString(e->depth),
                        ModuleDownhole::shotTypeText(e->shotType, m_language)});
    grdMissingShots->setRedraw(false);
    // The wrapper takes an int16_t count, so the count is capped at 32767.
    m_missingGrid.populate(grdMissingShots, static_cast<int16_t>(std::min<size_t>(rows.size(), 32767)), rows);
    alternateRowsColors(grdMissingShots, list, m_missingGrid);
    grdMissingShots->setRedraw(true);
}

// With mark true, Start is enabled and its frame shown when the step can still shoot. With mark
// false, used just before a recording, the row mark is cleared and Start is always disabled until
// refresh asks the step again.
void frmDownholeWizardShot::highlightShotToDo(bool mark) {
    // Also false before Form_Load has created a step.
    const bool any = m_step && m_step->canShoot();
    if (mark && any) {
        m_missingGrid.setRowHighlighted(grdMissingShots, 1, false);
        cmdShot->setEnabled(true);
        shpShot->setShown(true);
        return;
    }
    if (!mark && any)
        m_missingGrid.resetRowHighlighted(grdMissingShots, 1);
    cmdShot->setEnabled(false);
    shpShot->setShown(false);
}

// Backward and Cancel appear together, and Exit only in their place; setFromOpen(true) always
// gives Exit. It reads m_step, which exists whenever refresh runs.
void frmDownholeWizardShot::cmdBackwardSetProperty() {
    const bool back = !m_fromOpen && m_step->canGoBackward();
    cmdBackward->setVisible(back);
    cmdCancel->setVisible(back);
    cmdExit->setVisible(!back);
}

// The step answers separately whether Next is enabled and whether its frame is shown, so Next can
// be enabled without the highlight.
void frmDownholeWizardShot::cmdSelectChannelsSetProperty() {
    cmdForward->setEnabled(m_step->canGoNext());
    shpSelectChannels->setShown(m_step->isNextHighlighted());
}

// Disables Start first, records the next shot of the sequence, then refreshes; focus returns to
// Start only while shots remain.
void frmDownholeWizardShot::cmdShot_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdShot_Click"));
    if (!m_step)
        return;
    highlightShotToDo(false);
    fraShot->hide();
    m_step->recordNext();
    refresh();
    if (m_step->canShoot())
        cmdShot->setFocus();
}

// Only fills and opens the manual frame. The depths come from the step and the types are the texts
// of types 0 to 2, so a combo index is the shot type that cmdStartManualShot_Click passes on.
void frmDownholeWizardShot::cmdManualShot_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdManualShot_Click"));
    if (!m_step)
        return;
    cboDepth->clear();
    for (const double depth : m_step->manualDepths())
        cboDepth->addItem(ModuleDownhole::getDepthString(depth));
    // With no depth the index is -1, which cmdStartManualShot_Click treats as nothing to record.
    cboDepth->setCurrentIndex(cboDepth->count() > 0 ? 0 : -1);
    cboType->clear();
    for (int16_t type = 0; type <= 2; ++type)
        cboType->addItem(ModuleDownhole::shotTypeText(type, m_language));
    cboType->setCurrentIndex(0);
    fraShot->show();
    cmdManualShot->setFocus();
}

void frmDownholeWizardShot::cmdStartManualShot_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdStartManualShot_Click"));
    // An empty depth list closes the frame without recording.
    if (!m_step || cboDepth->currentIndex() < 0) {
        fraShot->hide();
        return;
    }
    highlightShotToDo(false);
    // The depth goes to the step as the combo's text, in the form getDepthString produced.
    m_step->recordManual(cboDepth->currentText(), static_cast<int16_t>(cboType->currentIndex()));
    refresh();
    fraShot->hide();
}

// Handles only right presses on the recordings grid's viewport; every other event goes to the base
// class.
bool frmDownholeWizardShot::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grdFiles->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The title row is the grid's frozen header: the rows under it start at 1.
            const int row = grdFiles->rowAt(mouse->position().toPoint().y());
            // 0 means outside any row and opens no menu. Example: rowAt gives 0 and the grid has a
            // fixed row, so m_selectedRow becomes 1, the first recording.
            m_selectedRow = row < 0 ? 0 : row + (grdFiles->fixedRows() > 0 ? 1 : 0);
            if (m_selectedRow > 0)
                mnuRecording->popup(grdFiles->viewport()->mapToGlobal(mouse->position().toPoint()));
            // The press is consumed even outside a row, so a right click never reaches the grid
            // itself.
            return true;
        }
    }
    return DownholeStepDialog::eventFilter(watched, event);
}

void frmDownholeWizardShot::mnuRemoveRecording_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuRemoveRecording_Click"));
    // m_selectedRow counts from 1 and the recordings from 0; a row past the end of the list is
    // ignored.
    if (!m_step || m_selectedRow < 1 || m_selectedRow > static_cast<int>(m_step->recordings().size()))
        return;
    // The grids are rebuilt only when the step reports a removal.
    if (m_step->removeRecording(m_selectedRow - 1))
        refresh();
}

void frmDownholeWizardShot::mnuShowRecording_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuShowRecording_Click"));
    if (!m_step || m_selectedRow < 1 || m_selectedRow > static_cast<int>(m_step->recordings().size()))
        return;
    // Without a showRecording service the command does nothing.
    if (m_services.showRecording)
        m_services.showRecording(
            ModuleDownhole::recordingPath(*m_survey, *m_step->recordings()[m_selectedRow - 1]),
            m_survey->workFolder, m_language);
}

// leave takes -1 for Backward, 1 for Next, and 0 for both Cancel and Exit.
void frmDownholeWizardShot::cmdBackward_Click() {
    leave(-1);
}

void frmDownholeWizardShot::cmdForward_Click() {
    leave(1);
}

void frmDownholeWizardShot::cmdCancel_Click() {
    leave(0);
}

void frmDownholeWizardShot::cmdExit_Click() {
    leave(0);
}
