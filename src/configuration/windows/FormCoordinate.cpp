/*
 * A dialog that spaces a run of channel positions evenly between a start and an end. It works on
 * the text in m_posizioni, where each position is followed by CR LF. On the first show, Form_Load
 * takes the first and last positions as start and end and fills in the interval. Each Calculates
 * button derives one of start, interval or end from the other two and the count of intervals m_n.
 * Ok replaces m_posizioni with the evenly spaced list, while Cancel and Esc clear it.
 */
#include "FormCoordinate.h"

#include "ClassText.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kObject = QStringLiteral("Form - FormCoordinate");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

FormCoordinate::FormCoordinate(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Channel position"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("Starting position"), this);
    Label3 = new QLabel(QStringLiteral("Interval"), this);
    Label2 = new QLabel(QStringLiteral("Ending position"), this);
    TxtInizio = new QLineEdit(this);
    TxtIntervallo = new QLineEdit(this);
    TxtFine = new QLineEdit(this);
    CmdInizio = new QPushButton(QStringLiteral("Calculates"), this);
    CmdIntervallo = new QPushButton(QStringLiteral("Calculates"), this);
    CmdFine = new QPushButton(QStringLiteral("Calculates"), this);
    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
    // Only Ok is the default button, so Enter in a text box accepts the dialog instead of pressing
    // a Calculates button.
    for (QPushButton *b : {CmdInizio, CmdIntervallo, CmdFine, CmdAnnulla})
        b->setAutoDefault(false);
    CmdOk->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(TxtInizio, 0, 1);
    grid->addWidget(CmdInizio, 0, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(TxtIntervallo, 1, 1);
    grid->addWidget(CmdIntervallo, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(TxtFine, 2, 1);
    grid->addWidget(CmdFine, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdAnnulla);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // A fixed size of 320 × 160 pixels.
    setFixedSize(4800 / 15, 2400 / 15);

    connect(CmdInizio, &QPushButton::clicked, this, &FormCoordinate::CmdInizio_Click);
    connect(CmdIntervallo, &QPushButton::clicked, this, &FormCoordinate::CmdIntervallo_Click);
    connect(CmdFine, &QPushButton::clicked, this, &FormCoordinate::CmdFine_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FormCoordinate::cmdOk_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FormCoordinate::CmdAnnulla_Click);
}

void FormCoordinate::initialize(int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_string.setLingua(language);
}

void FormCoordinate::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; this flag makes the loading happen only on the first one.
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
    // Nothing to space: the dialog goes away at once and posizioni keeps what came in.
    if (m_n < 0)
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void FormCoordinate::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    ClassText::wrap(TxtInizio, true);
    ClassText::wrap(TxtIntervallo, true);
    ClassText::wrap(TxtFine, true);
    const QStringList pieces = m_posizioni.split(kCrLf);
    // The text ends with CR LF, so splitting leaves an empty last piece. For example,
    // "0\r\n5\r\n10\r\n" gives 4 pieces and m_n = 2 intervals between 3 positions, while empty
    // text gives 1 piece and m_n = -1.
    m_n = static_cast<int>(pieces.size()) - 2;
    SetLanguage();
    if (m_n < 0)
        return;
    TxtInizio->setText(pieces.at(0));
    // pieces.at(m_n) is the last position, because the piece after it is the empty one.
    TxtFine->setText(pieces.at(m_n));
    updateInterval();
}

void FormCoordinate::SetLanguage() {
    setWindowTitle(m_string.seleziona(windowTitle(), QStringLiteral("Coordinate canali")));
    m_string.setCaption(Label1, QStringLiteral("Inizio"));
    m_string.setCaption(Label3, QStringLiteral("Intervallo"));
    m_string.setCaption(Label2, QStringLiteral("Fine"));
    m_string.setCaption(CmdInizio, QStringLiteral("Calcola"));
    m_string.setCaption(CmdIntervallo, QStringLiteral("Calcola"));
    m_string.setCaption(CmdFine, QStringLiteral("Calcola"));
    m_string.setCaption(CmdOk, QStringLiteral("Ok"));
    m_string.setCaption(CmdAnnulla, QStringLiteral("Annulla"));
}

QString FormCoordinate::intervalText(double start, double end, int n) {
    // With one position (n = 0) the interval box stays empty instead of dividing by zero.
    if (n <= 0)
        return QString();
    // For example, start 0, end 10 and n = 4 give (100 - 0) / 4 / 10 = 2.5.
    return Vb::cstr((end * 10.0 - start * 10.0) / n / 10.0);
}

QString FormCoordinate::spacedPositions(double start, double end, int n) {
    QString out;
    for (int i = 0; i <= n; ++i) {
        // This gives n + 1 positions, with start and end included; n = 0 gives only the start. For
        // example, 0 to 10 with n = 2 gives 0, 5 and 10, each followed by CR LF.
        const double x = n == 0 ? start : (end - start) / n * i + start;
        out += ModuleStrings::getStringOfCoordinate2(x, false) + kCrLf;
    }
    return out;
}

void FormCoordinate::updateInterval() {
    TxtIntervallo->setText(intervalText(Vb::val(TxtInizio->text()), Vb::val(TxtFine->text()), m_n));
}

void FormCoordinate::CmdInizio_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdInizio_Click"));
    // start = end − interval × n; for example, end 10, interval 2.5 and n = 4 give 0.
    const double start = Vb::val(TxtFine->text()) - Vb::val(TxtIntervallo->text()) * m_n;
    TxtInizio->setText(Vb::cstr(start));
}

void FormCoordinate::CmdIntervallo_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdIntervallo_Click"));
    updateInterval();
}

void FormCoordinate::CmdFine_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdFine_Click"));
    // end = start + interval × n; for example, start 0, interval 2.5 and n = 4 give 10.
    const double end = Vb::val(TxtInizio->text()) + Vb::val(TxtIntervallo->text()) * m_n;
    TxtFine->setText(Vb::cstr(end));
}

void FormCoordinate::cmdOk_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdOk_Click"));
    // What the user typed as interval does not count: the positions run from start to end.
    updateInterval();
    // Cleared first, so Ok with m_n < 0 returns empty text.
    m_posizioni.clear();
    if (m_n >= 0)
        m_posizioni = spacedPositions(Vb::val(TxtInizio->text()), Vb::val(TxtFine->text()), m_n);
    done(QDialog::Accepted);
}

void FormCoordinate::CmdAnnulla_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdAnnulla_Click"));
    // Cancel returns empty text, whereas the automatic close when m_n < 0 leaves the text
    // unchanged.
    m_posizioni.clear();
    done(QDialog::Rejected);
}

void FormCoordinate::reject() {
    // Esc is the Cancel button.
    CmdAnnulla_Click();
}
