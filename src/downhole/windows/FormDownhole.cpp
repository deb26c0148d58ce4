/*
 * A single dialog that runs a downhole survey whose records live in the file named by nomefile: it
 * lists the shot records, edits them, checks the survey, records shots at a depth and processes
 * the survey. The program gets the window through instance(), calls initialize() with the
 * configuration and instrument, then showModal(). Each showing after an unload runs Form_Load,
 * which rebuilds the controls from the values remembered at the last Start. Depths are held in
 * m_depth and reach it through text boxes that are validated before every command but Done.
 * Recording and processing go through a ClassicProcessing built per call from hooks() and this
 * window's list and viewer.
 */
#include "FormDownhole.h"

#include "ClassConfiguration.h"
#include "ClassicSurvey.h"
#include "ClassicSurveyCommands.h"
#include "DialogService.h"
#include "DownholeWorkspace.h"
#include "FormModificaDownhole.h"
#include "MDIFrmGraphic.h"
#include "ModuleAcquisition.h"
#include "ModuleControls.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleGrafica.h"
#include "ModuleOrvaUtilities.h"
#include "Vb.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Object name given to ModuleError::Trace by every traced method here.
const QString kObject = QStringLiteral("Form - FormDownhole");

// Sender name the workspace gets when no showResults hook is set.
const QString kOpener = QStringLiteral("FormDownhole");

// Uses hooks().viewer when it is set. Otherwise it opens the recording in ModuleGrafica's normal
// waveform form, with chooseChannel given for two of its flags and the other flags fixed.
int runViewer(const QString &fileName, int channel, bool chooseChannel, const QString &workFolder,
              int language) {
    if (FormDownhole::hooks().viewer)
        return FormDownhole::hooks().viewer(fileName, channel, chooseChannel, workFolder, language);
    return ModuleGrafica::openWaveformInNormalForm(fileName, true, channel, chooseChannel, false,
                                                   chooseChannel, false, false, false, false, false,
                                                   workFolder, std::nullopt, language, false);
}

// Uses the hook when it is set, else the workspace with kOpener. A null result means no workspace;
// process() then brings the survey back modally.
QWidget *showResults(const QStringList &names, const QString &workFolder, int language) {
    if (FormDownhole::hooks().showResults)
        return FormDownhole::hooks().showResults(names, workFolder, language);
    return DownholeWorkspace::showResults(names, workFolder, language, kOpener);
}

QListWidget *fixedFontList(QWidget *parent) {
    auto *list = new QListWidget(parent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8.25);
    list->setFont(font);
    return list;
}

} // namespace

// The one window of the program. WA_DeleteOnClose is off, so closing keeps it and the remembered
// values. The QPointer turns null only if the window is deleted, and the next call then builds a
// new one.
FormDownhole &FormDownhole::instance() {
    static QPointer<FormDownhole> window;
    if (!window)
        window = new FormDownhole;
    return *window;
}

// Static and shared by every caller. An empty viewer or showResults function means the default
// behaviour in runViewer and showResults.
FormDownhole::Hooks &FormDownhole::hooks() {
    static Hooks h;
    return h;
}

// Builds every control once. The captions set here are the English ones, and SetLanguage puts them
// back at each load.
FormDownhole::FormDownhole(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormDownhole"));
    setWindowTitle(QStringLiteral("Downhole"));
    // A fixed-size dialog with a title and a close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Keeps the object alive across closes, so instance() returns the same window and its
    // remembered depths and shot.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Turns off default and autoDefault, so no button takes Enter; keyPressEvent ignores Enter as
    // well.
    const auto button = [this](const char *caption, void (FormDownhole::*slot)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setAutoDefault(false);
        b->setDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    CommandAggiungi = button("Add", &FormDownhole::CommandAggiungi_Click);
    CommandModifica = button("Modify", &FormDownhole::CommandModifica_Click);
    CommandElimina = button("Remove", &FormDownhole::CommandElimina_Click);
    CommandVisualizza = button("Show", &FormDownhole::CommandVisualizza_Click);
    CommandControlla = button("Check", &FormDownhole::CommandControlla_Click);
    CommandContinua = button("Start Work", &FormDownhole::CommandContinua_Click);
    CommandNext = button("Next Depth", &FormDownhole::CommandNext_Click);
    CommandElabora = button("Process", &FormDownhole::CommandElabora_Click);
    CommandInterrompi = button("Done", &FormDownhole::CommandInterrompi_Click);
    CommandIncrementa = button("Next step", &FormDownhole::CommandIncrementa_Click);
    CommandDecrementa = button("Previous Step", &FormDownhole::CommandDecrementa_Click);
    CmdImpostaMassimo = button("Set to max", &FormDownhole::CmdImpostaMassimo_Click);
    // "Done" closes without taking a typed depth.
    CommandInterrompi->setFocusPolicy(Qt::NoFocus);

    // A disabled, one-line header row: its height is one text line plus 8, with no scroll bar.
    List1 = fixedFontList(this);
    List1->setEnabled(false);
    List1->setFixedHeight(List1->fontMetrics().height() + 8);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List2 = fixedFontList(this);
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // At least 64 'M's wide and 14 lines high. Extended selection lets Remove take several records
    // at once.
    List2->setMinimumWidth(List2->fontMetrics().horizontalAdvance(QString(64, QLatin1Char('M'))));
    List2->setMinimumHeight(List2->fontMetrics().height() * 14);
    connect(List2, &QListWidget::itemDoubleClicked, this, &FormDownhole::List2_DblClick);

    Frame1 = new QGroupBox(QStringLiteral("Depth"), this);
    Label1 = new QLabel(QStringLiteral("Max"), Frame1);
    Label2 = new QLabel(QStringLiteral("Step"), Frame1);
    Label3 = new QLabel(QStringLiteral("Current"), Frame1);
    auto *depthGrid = new QGridLayout(Frame1);
    // Each column puts a label over a box and a vertical bar. The label spans two grid columns, so
    // column 0 uses grid columns 0 and 1 and column 2 uses 4 and 5. The box is filtered so that
    // leaving it validates the typed depth.
    const auto depthColumn = [this, depthGrid](int column, QLabel *label, QLineEdit *&box, QScrollBar *&bar,
                                               DepthControls::Value value) {
        box = new QLineEdit(Frame1);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        box->installEventFilter(this);
        bar = new QScrollBar(Qt::Vertical, Frame1);
        // The bar's limits come from DepthControls; one click moves it by one unit.
        bar->setRange(DepthControls::kMinimum, DepthControls::kMaximum);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setFixedHeight(box->sizeHint().height() + 8);
        // A moved bar sets the value in m_depth and then rewrites that value's box and bar from
        // m_depth, so the box shows m_depth's text.
        const auto follow = [this, value](int v) {
            m_depth.setValue(value, v);
            showDepth(value);
        };
        connect(bar, &QScrollBar::valueChanged, this, follow);
        connect(bar, &QScrollBar::sliderMoved, this, follow);
        depthGrid->addWidget(label, 0, column * 2, 1, 2);
        depthGrid->addWidget(box, 1, column * 2);
        depthGrid->addWidget(bar, 1, column * 2 + 1);
    };
    depthColumn(0, Label1, TxtMassima, VScrollMassima, DepthControls::Value::maximum);
    depthColumn(1, Label2, TxtPasso, VScrollPasso, DepthControls::Value::step);
    depthColumn(2, Label3, TxtCorrente, VScrollCorrente, DepthControls::Value::current);
    auto *stepButtons = new QVBoxLayout;
    stepButtons->addWidget(CommandIncrementa);
    stepButtons->addWidget(CommandDecrementa);
    stepButtons->addWidget(CmdImpostaMassimo);
    // The step buttons sit in grid column 6, to the right of the three pairs, over all three rows.
    depthGrid->addLayout(stepButtons, 0, 6, 3, 1);
    depthGrid->setRowStretch(2, 1);

    Frame2 = new QGroupBox(QStringLiteral("Type"), this);
    OptionDownTop = new QRadioButton(QStringLiteral("Down -> Top"), Frame2);
    OptionTopDown = new QRadioButton(QStringLiteral("Top -> Down"), Frame2);
    auto *direction = new QVBoxLayout(Frame2);
    direction->addWidget(OptionDownTop);
    direction->addWidget(OptionTopDown);
    // Only Down -> Top is connected. The radio buttons are exclusive, so checking Top -> Down
    // emits toggled(false) here, which sets the direction to top-down.
    connect(OptionDownTop, &QRadioButton::toggled, this, [this](bool on) { m_depth.setDownTop(on); });

    Frame3 = new QGroupBox(QStringLiteral("Shot"), this);
    OptionP = new QRadioButton(QStringLiteral("P"), Frame3);
    OptionDestro = new QRadioButton(QStringLiteral("S - Right"), Frame3);
    OptionSinistro = new QRadioButton(QStringLiteral("S - Left"), Frame3);
    auto *shots = new QVBoxLayout(Frame3);
    for (QRadioButton *b : {OptionP, OptionDestro, OptionSinistro})
        shots->addWidget(b);

    Frame4 = new QGroupBox(QStringLiteral("Processing S shots"), this);
    OptionElaborazioneInverteSomma = new QRadioButton(QStringLiteral("Invert and sum"), Frame4);
    OptionElaborazioneSovrapposti = new QRadioButton(QStringLiteral("Overlap"), Frame4);
    auto *processing = new QVBoxLayout(Frame4);
    processing->addWidget(OptionElaborazioneInverteSomma);
    processing->addWidget(OptionElaborazioneSovrapposti);

    auto *commands = new QVBoxLayout;
    for (QPushButton *b :
         {CommandAggiungi, CommandModifica, CommandElimina, CommandVisualizza, CommandControlla})
        commands->addWidget(b);
    commands->addSpacing(12);
    for (QPushButton *b : {CommandContinua, CommandNext, CommandElabora})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(CommandInterrompi);

    auto *options = new QHBoxLayout;
    options->addWidget(Frame2);
    options->addWidget(Frame3);
    options->addWidget(Frame4);

    auto *grid = new QGridLayout(this);
    grid->addWidget(List1, 0, 0);
    grid->addWidget(List2, 1, 0);
    grid->addLayout(commands, 0, 1, 2, 1);
    grid->addWidget(Frame1, 2, 0, 1, 2);
    grid->addLayout(options, 3, 0, 1, 2);
    // The window takes the layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

FormDownhole::~FormDownhole() = default;

// Takes ownership of the configuration, which may be null; isCompatibleWithSurvey then refuses to
// record. The system and link pointers are stored, not owned. The language object is reset before
// the language is set.
void FormDownhole::initialize(std::unique_ptr<ClassConfiguration> configuration, const QString &folder,
                              int language, bool areBoostersEnabled, ClassSystem *system,
                              ClassCommunication *communication) {
    m_configuration = std::move(configuration);
    if (m_configuration)
        m_configuration->setAutomaticOffsetApplied(true);
    m_workFolder = folder;
    m_language = ClassString();
    m_language.setLingua(language);
    m_boosters = areBoostersEnabled;
    m_system = system;
    m_communication = communication;
}

// Reparents with the current flags passed again, because setParent without flags would reset them.
// exec blocks until done() or close.
void FormDownhole::showModal(QWidget *owner) {
    if (owner)
        setParent(owner, windowFlags());
    setWindowModality(Qt::ApplicationModal);
    exec();
}

// Loads only once per opening; unload() clears m_loaded so the next show loads again.
void FormDownhole::showEvent(QShowEvent *event) {
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void FormDownhole::hideEvent(QHideEvent *event) {
    // Closing unloads the controls' state; the next showing loads it afresh.
    // Processing hides the window for its results and shows it again as it was.
    if (!m_keepLoaded)
        unload();
    QDialog::hideEvent(event);
}

// Drops the loaded state and the text-box collection; Form_Load rebuilds both.
void FormDownhole::unload() {
    m_loaded = false;
    m_textBoxes.clear();
}

// The order matters. Captions come first, then the box collection, the file check, the header, the
// options, the depths, the list and finally the placement.
void FormDownhole::Form_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    m_loaded = true;
    SetLanguage();
    m_textBoxes.clear();
    for (QLineEdit *box : {TxtCorrente, TxtMassima, TxtPasso})
        ModuleControls::addTextboxToCollection(&m_textBoxes, box, false);
    t.step(4, [this] { ModuleDownhole::checkFiles(nomefile, language()); });
    List1->clear();
    List1->addItem(ClassicSurvey::listHeader(language()));
    // "D" and "S" are the letters selectedShot gives at Start; any other value, the empty one
    // included, selects P.
    if (m_rememberedShot == QLatin1String("D"))
        OptionDestro->setChecked(true);
    else if (m_rememberedShot == QLatin1String("S"))
        OptionSinistro->setChecked(true);
    else
        OptionP->setChecked(true);
    // Direction and processing mode are not remembered; every load resets them to Down -> Top and
    // Invert and sum.
    OptionDownTop->setChecked(true);
    OptionElaborazioneInverteSomma->setChecked(true);
    // The fresh DepthControls replaces the one the toggled handler just changed, so the direction
    // is set again on it explicitly.
    m_depth = DepthControls();
    m_depth.setDownTop(true);
    // Restores the box texts saved by the last Start, or the current depth left by Check.
    m_depth.restore(m_rememberedCurrent, m_rememberedMaximum, m_rememberedStep);
    showDepths();
    CaricaLista();
    WindowPlacement::centreOnScreen(this);
}

// Each caption is first set back to its English text, then given to m_language.setCaption with its
// Italian text. P and the two direction options keep their fixed captions.
void FormDownhole::SetLanguage() {
    const auto caption = [this](QObject *c, const char *italian) {
        m_language.setCaption(c, QString::fromUtf8(italian));
    };
    // The English captions are the designed ones; put them back first, since
    // one window object serves every opening.
    const std::vector<std::pair<QObject *, const char *>> english{
        {CommandAggiungi, "Add"},
        {CommandModifica, "Modify"},
        {CommandElimina, "Remove"},
        {CommandVisualizza, "Show"},
        {CommandControlla, "Check"},
        {CommandContinua, "Start Work"},
        {CommandNext, "Next Depth"},
        {CommandElabora, "Process"},
        {CommandInterrompi, "Done"},
        {CommandIncrementa, "Next step"},
        {CommandDecrementa, "Previous Step"},
        {CmdImpostaMassimo, "Set to max"},
        {Label1, "Max"},
        {Label2, "Step"},
        {Label3, "Current"},
        {OptionDestro, "S - Right"},
        {OptionSinistro, "S - Left"},
        {OptionElaborazioneInverteSomma, "Invert and sum"},
        {OptionElaborazioneSovrapposti, "Overlap"}};
    // setProperty("text") serves buttons, labels and radio buttons. Group boxes have a title
    // instead, so they are reset one by one below.
    for (const auto &[c, text] : english)
        c->setProperty("text", QString::fromUtf8(text));
    Frame1->setTitle(QStringLiteral("Depth"));
    Frame2->setTitle(QStringLiteral("Type"));
    Frame3->setTitle(QStringLiteral("Shot"));
    Frame4->setTitle(QStringLiteral("Processing S shots"));
    caption(CommandAggiungi, "Aggiungi");
    caption(CommandModifica, "Modifica");
    caption(CommandElimina, "Elimina");
    caption(CommandVisualizza, "Visualizza");
    caption(CommandControlla, "Controlla");
    caption(CommandContinua, "Start");
    caption(CommandNext, "Successivo");
    caption(CommandElabora, "Elabora");
    caption(CommandInterrompi, "Fatto / Esci");
    caption(CommandIncrementa, "Passo successivo");
    caption(CommandDecrementa, "Passo precedente");
    caption(CmdImpostaMassimo, "Imposta al massimo");
    caption(Frame1, "Profondità");
    caption(Label1, "Massima");
    caption(Label2, "Passo");
    caption(Label3, "Corrente");
    caption(Frame2, "Ordine");
    caption(Frame3, "Battuta");
    caption(OptionDestro, "Destra");
    caption(OptionSinistro, "Sinistra");
    caption(Frame4, "Elaborazione");
    caption(OptionElaborazioneInverteSomma, "Inverte e somma");
    caption(OptionElaborazioneSovrapposti, "Sovrappone");
}

void FormDownhole::showDepths() {
    for (DepthControls::Value v :
         {DepthControls::Value::maximum, DepthControls::Value::step, DepthControls::Value::current})
        showDepth(v);
}

// Only the value that changed is written back: another box may hold a typed
// value still to be taken.
void FormDownhole::showDepth(DepthControls::Value value) {
    // Any value that is not maximum or step maps to the current depth.
    QLineEdit *box = value == DepthControls::Value::maximum ? TxtMassima
                     : value == DepthControls::Value::step  ? TxtPasso
                                                            : TxtCorrente;
    QScrollBar *bar = value == DepthControls::Value::maximum ? VScrollMassima
                      : value == DepthControls::Value::step  ? VScrollPasso
                                                             : VScrollCorrente;
    // Without the blocker, setValue would emit valueChanged and run the follow handler again,
    // which would write the value back once more.
    const QSignalBlocker block(bar);
    bar->setValue(m_depth.value(value));
    box->setText(m_depth.text(value));
}

// Maps the box to its value; any box that is not Max or Step counts as Current. On refusal the
// focus goes back to the box through a zero-delay timer, after the focus change that started the
// check has finished.
bool FormDownhole::validateBox(QLineEdit *box) {
    const DepthControls::Value v = box == TxtMassima ? DepthControls::Value::maximum
                                   : box == TxtPasso ? DepthControls::Value::step
                                                     : DepthControls::Value::current;
    // A nested call while a check runs reports success and does nothing, so a focus change caused
    // by the check cannot start a second one.
    if (m_validating)
        return true;
    m_validating = true;
    const bool ok = m_depth.validate(v, box->text(), language());
    m_validating = false;
    if (ok) {
        showDepth(v);
    } else {
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
    return ok;
}

// A typed depth becomes the survey's only once it is taken; every command but
// "Done" takes what is typed first and does nothing when it is refused.
bool FormDownhole::validatePending() {
    // Checks Max, then Step, then Current, and stops at the first refusal. A box is checked only
    // when its text differs from m_depth's text. For example, Current typed as 12 while m_depth
    // shows 10 is validated, and a refusal makes the calling command return.
    const std::pair<QLineEdit *, DepthControls::Value> boxes[] = {
        {TxtMassima, DepthControls::Value::maximum},
        {TxtPasso, DepthControls::Value::step},
        {TxtCorrente, DepthControls::Value::current}};
    for (const auto &[box, v] : boxes)
        if (box->text() != m_depth.text(v) && !validateBox(box))
            return false;
    return true;
}

// Validates a depth box when focus leaves it, unless the window is hidden, a check is already
// running, or focus is going to Done. The event is always passed on.
bool FormDownhole::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut && !m_validating) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && (box == TxtCorrente || box == TxtMassima || box == TxtPasso) && isVisible()) {
            QWidget *next = QApplication::focusWidget();
            if (next != CommandInterrompi)
                validateBox(box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Ignoring Esc and Enter keeps QDialog from closing the window or clicking a button. The window
// closes only through Done or the close button.
void FormDownhole::keyPressEvent(QKeyEvent *event) {
    // No button answers Enter or Esc.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each row shows the record's list text and keeps r.keyLine() under Qt::UserRole. Remove, Modify
// and Show find the record in the survey by that key.
void FormDownhole::CaricaLista() {
    ModuleError::Trace t(kObject, QStringLiteral("CaricaLista"));
    List2->clear();
    t.step(2, [this] {
        for (const ShotRecord &r : ClassicSurvey::readRecords(nomefile)) {
            auto *item = new QListWidgetItem(ClassicSurvey::listItem(r, language()), List2);
            item->setData(Qt::UserRole, r.keyLine());
        }
    });
}

// ---- Record commands ----------------------------------------------------------

void FormDownhole::CommandAggiungi_Click() {
    // The file manager fills chosen with the picked names joined by CRLF. An empty result means
    // nothing was picked, and the survey stays as it is.
    ModuleError::Trace t(kObject, QStringLiteral("CommandAggiungi_Click"));
    if (!validatePending())
        return;
    QString chosen;
    ModuleOrva::openFrmFileManagement(false, m_workFolder, chosen, language());
    if (chosen.isEmpty())
        return;
    t.step(3, [&] {
        ClassicSurveyCommands::addRecordings(nomefile, chosen.split(QStringLiteral("\r\n")), language());
    });
    CaricaLista();
}

void FormDownhole::CommandElimina_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CommandElimina_Click"));
    if (!validatePending())
        return;
    const QList<QListWidgetItem *> selected = List2->selectedItems();
    // With nothing selected, no question is asked.
    if (selected.isEmpty())
        return;
    if (Dialogs::msgBox(m_language.seleziona(QStringLiteral("Are you sure?"), QStringLiteral("Sei sicuro?")),
                        Dialogs::vbYesNo | Dialogs::vbQuestion,
                        m_language.seleziona(QStringLiteral("Remove shot"),
                                             QStringLiteral("Elimina battuta"))) != Dialogs::vbYes)
        return;
    t.step(3, [&] {
        // When every row is selected, the survey file itself is deleted. A missing file is
        // accepted; a failed removal raises error 75. The return ends only this step, so the list
        // still reloads, now empty.
        if (selected.size() == List2->count()) {
            if (QFile::exists(nomefile) && !QFile::remove(nomefile))
                throw ModuleError::RuntimeError(75,
                                                QStringLiteral("Path/File access error: %1").arg(nomefile));
            return;
        }
        // From the last selected item to the first, as one removal after another
        // would go, but with the survey read and written once.
        std::vector<int> rows;
        rows.reserve(static_cast<size_t>(selected.size()));
        for (QListWidgetItem *item : selected)
            rows.push_back(List2->row(item));
        // Rows run from last to first, for example selected rows 1, 4 and 2 become 4, 2 and 1. The
        // keys are passed in that order.
        std::sort(rows.begin(), rows.end(), std::greater<>());
        QStringList keys;
        keys.reserve(static_cast<qsizetype>(rows.size()));
        for (int row : rows)
            keys << List2->item(row)->data(Qt::UserRole).toString();
        ClassicSurvey::removeRecords(nomefile, keys);
    });
    CaricaLista();
}

void FormDownhole::CommandModifica_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CommandModifica_Click"));
    if (!validatePending())
        return;
    const QList<QListWidgetItem *> selected = List2->selectedItems();
    // Only a single selected record can be modified.
    if (selected.size() != 1)
        return;
    // The row is kept so that the same position can be selected again after the list reloads.
    const int index = List2->row(selected.front());
    const QString key = selected.front()->data(Qt::UserRole).toString();
    // The editor starts from the record's current text. Afterwards, each field it returns with a
    // non-empty value is written under the record's key; an empty value leaves that field
    // unchanged.
    FormModificaDownhole editor(this);
    editor.risultato = ClassicSurvey::recordText(nomefile, key);
    editor.initialize(language());
    editor.exec();
    t.step(4, [&] {
        const std::pair<const char *, QString> changes[] = {{"Battuta", editor.NuovaBattuta()},
                                                            {"Profondita", editor.NuovaProfondita()},
                                                            {"Abilitato", editor.NuovaAbilitazione()}};
        for (const auto &[name, value] : changes)
            if (!value.isEmpty())
                ClassicSurvey::setField(nomefile, key, QString::fromLatin1(name), value);
    });
    CaricaLista();
    // The row is selected again only if the reloaded list is still long enough.
    if (index < List2->count()) {
        List2->setCurrentRow(index);
        List2->item(index)->setSelected(true);
    }
}

// Does nothing for a null item; otherwise it shows the record found by its stored key.
void FormDownhole::showItem(QListWidgetItem *item) {
    if (item)
        processing().showRecord(item->data(Qt::UserRole).toString());
}

void FormDownhole::CommandVisualizza_Click() {
    if (!validatePending())
        return;
    const QList<QListWidgetItem *> selected = List2->selectedItems();
    if (selected.size() == 1)
        showItem(selected.front());
}

// With no item given, it falls back to the current row.
void FormDownhole::List2_DblClick(QListWidgetItem *item) {
    showItem(item ? item : List2->currentItem());
}

// A depth that Check reports replaces the remembered current depth only when it is non-empty, so
// the next load starts there.
bool FormDownhole::Check() {
    QString remembered;
    const bool ok = ClassicSurveyCommands::Check(nomefile, language(), remembered);
    if (!remembered.isEmpty())
        m_rememberedCurrent = remembered;
    return ok;
}

void FormDownhole::CommandControlla_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("CommandControlla_Click"));
    if (!validatePending())
        return;
    // The confirmation appears only when the check passes.
    if (Check())
        Dialogs::msgBox(
            m_language.seleziona(QStringLiteral("Check ok."), QStringLiteral("Controllo OK.")),
            Dialogs::vbInformation,
            m_language.seleziona(QStringLiteral("Check DownHole"), QStringLiteral("Controllo DownHole")));
}

// ---- Depth controls --------------------------------------------------------------

void FormDownhole::CommandIncrementa_Click() {
    if (!validatePending())
        return;
    BattutaSuccessiva();
}

void FormDownhole::CommandDecrementa_Click() {
    if (!validatePending())
        return;
    // Only the current depth changes, so only it is shown again.
    m_depth.previousStep();
    showDepth(DepthControls::Value::current);
}

void FormDownhole::CmdImpostaMassimo_Click() {
    if (!validatePending())
        return;
    // Only the current depth changes, so only it is shown again.
    m_depth.setToMax();
    showDepth(DepthControls::Value::current);
}

// Shows the current depth whether or not m_depth accepted the next one, and returns that result so
// Next Depth can stop.
bool FormDownhole::BattutaSuccessiva() {
    const bool ok = m_depth.nextDepth(language());
    showDepth(DepthControls::Value::current);
    return ok;
}

// ---- Recording ------------------------------------------------------------------

QString FormDownhole::selectedShot() const {
    // Gives S for left, D for right and P otherwise; Form_Load reads these same letters back.
    return OptionSinistro->isChecked() ? QStringLiteral("S")
           : OptionDestro->isChecked() ? QStringLiteral("D")
                                       : QStringLiteral("P");
}

QRadioButton *FormDownhole::shotOption() const {
    return OptionSinistro->isChecked() ? OptionSinistro : OptionDestro->isChecked() ? OptionDestro : OptionP;
}

// The sample count is sps times the sampling length as a long integer, for example 1000 × 0.5 =
// 500. With no configuration it returns false without a message.
bool FormDownhole::isCompatibleWithSurvey() {
    if (!m_configuration)
        return false;
    const int32_t samples = Vb::clng(m_configuration->sps() * m_configuration->samplingLen());
    if (ModuleDownhole::areCompatibleToDownholeSettings(
            m_configuration->sps(), samples, m_configuration->getNumberOfEnabledChannels(), nomefile))
        return true;
    ModuleDownhole::showMessageNoCompatibility(language());
    return false;
}

// Saves the shot letter and the three box texts for the next load. After validatePending these
// texts match m_depth. It then names the depth and shot, with the translated titles, before
// recording.
void FormDownhole::CommandContinua_Click() {
    if (!validatePending() || !isCompatibleWithSurvey())
        return;
    const QString shot = selectedShot();
    m_rememberedShot = shot;
    m_rememberedCurrent = TxtCorrente->text();
    m_rememberedMaximum = TxtMassima->text();
    m_rememberedStep = TxtPasso->text();
    Dialogs::msgBox(Frame1->title() + QStringLiteral(": ") + TxtCorrente->text() + QStringLiteral("\r\n") +
                        Frame3->title() + QStringLiteral(": ") + shotOption()->text(),
                    Dialogs::vbInformation, windowTitle());
    processing().recordShot(*m_configuration, m_system, m_communication, m_boosters, TxtCorrente->text(),
                            shot);
}

// Cycles the shot P → S-Right → S-Left, then moves to the next depth and back to P. If the next
// depth is refused, it stops with S-Left still selected. Start then validates and checks
// compatibility again.
void FormDownhole::CommandNext_Click() {
    if (!validatePending() || !isCompatibleWithSurvey())
        return;
    if (OptionP->isChecked()) {
        OptionDestro->setChecked(true);
    } else if (OptionDestro->isChecked()) {
        OptionSinistro->setChecked(true);
    } else {
        if (!BattutaSuccessiva())
            return;
        OptionP->setChecked(true);
    }
    CommandContinua_Click();
}

// Closing through done() hides the window, so hideEvent unloads it.
void FormDownhole::CommandInterrompi_Click() {
    done(QDialog::Accepted);
}

// ---- Processing ------------------------------------------------------------------

void FormDownhole::CommandElabora_Click() {
    if (!validatePending())
        return;
    process();
}

// Built fresh for each use. Acquisition comes from hooks(), viewing goes through runViewer with
// this window's folder and language, and a changed survey reloads the list.
ClassicProcessing FormDownhole::processing() {
    ClassicProcessing::Services services;
    services.acquire = hooks().acquisition;
    services.view = [this](const QString &fullName, int channel, bool chooseChannel) {
        return runViewer(fullName, channel, chooseChannel, m_workFolder, language());
    };
    services.surveyChanged = [this] { CaricaLista(); };
    return ClassicProcessing(nomefile, language(), std::move(services));
}

// Runs only after a passing Check. The option picks the combination, and when the results name
// nothing to show the window stays as it is.
void FormDownhole::process() {
    if (!Check())
        return;
    const bool overlap = OptionElaborazioneSovrapposti->isChecked();
    const ClassicProcessing::Results results = processing().process(
        overlap ? ClassicProcessing::Combination::overlap : ClassicProcessing::Combination::invertAndSum);
    const QStringList shown = results.shown();
    if (shown.isEmpty())
        return;
    // A written overlap unloads the survey window; hiding it loads it again.
    if (overlap && !results.combined.isEmpty()) {
        unload();
        Form_Load();
    }
    // The flag is set only around hide(), so hideEvent keeps the loaded state.
    m_keepLoaded = true;
    hide();
    m_keepLoaded = false;
    QWidget *workspace = showResults(shown, m_workFolder, language());
    if (!workspace) {
        // With no workspace, the survey comes back at once; a null owner keeps the current parent.
        showModal();
        return;
    }
    // The survey comes back when the results are closed.
    connect(workspace, &QObject::destroyed, this, [this] {
        setWindowModality(Qt::ApplicationModal);
        show();
    });
}
