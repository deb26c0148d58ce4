/*
 * Builds and runs the merge-order preview around an ArrangePreviewModel. Each show copies the
 * caller's public fields into the model, shortens both file names to fit their labels, resets the
 * order and draws. Picture1 gets one coloured line per channel slot, and the dialog itself paints
 * the two pointer lines from the labels towards the slots. Swapping reverses the order in the
 * model and redraws. Ok stores the model's order text and accepts, while the radio buttons only
 * set the recompute flag, which every show resets to false.
 */
#include "FrmArrangePreview.h"

#include "FolderList.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "PictureBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kObject = QStringLiteral("Form - FrmArrangePreview");

// Turns fixed twips coordinates into window pixels by integer division by
// PictureBox::twipsPerPixel, dropping any remainder.
QPoint twPoint(int x, int y) {
    constexpr int k = PictureBox::twipsPerPixel;
    return QPoint(x / k, y / k);
}

// A coloured square is a label whose palette Window role holds the colour; autoFillBackground is
// what makes that colour get painted.
QLabel *square(QWidget *parent, const char *name, const QColor &color, const QRect &where) {
    auto *s = new QLabel(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setGeometry(where);
    s->setAutoFillBackground(true);
    QPalette p = s->palette();
    p.setColor(QPalette::Window, color);
    s->setPalette(p);
    return s;
}

} // namespace

FrmArrangePreview::FrmArrangePreview(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmArrangePreview"));
    setWindowTitle(QStringLiteral("Arrange Preview "));
    setModal(true);
    setFixedSize(ModuleControls::twipsRect(0, 0, 5100, 7305).size());

    CmdScambia = new QPushButton(QStringLiteral("Switch the file order"), this);
    CmdScambia->setGeometry(ModuleControls::twipsRect(525, 240, 4335, 375));
    ShpPrimoFile = square(this, "ShpPrimoFile", ArrangePreviewModel::firstFileColor(),
                          ModuleControls::twipsRect(165, 885, 240, 240));
    LblPrimoFile = new QLabel(this);
    LblPrimoFile->setObjectName(QStringLiteral("LblPrimoFile"));
    LblPrimoFile->setGeometry(ModuleControls::twipsRect(525, 930, 4335, 240));
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(ModuleControls::twipsRect(525, 1920, 4335, 1500));
    // Pixel size and pixel scale make the picture's drawing units its widget pixels, which
    // DisegnaOrdine needs when it adds a scale position to the picture's x in the window.
    Picture1->setPixelSize(Picture1->width(), Picture1->height());
    Picture1->setScaleMode(PictureBox::vbPixels);
    ShpSecondoFile = square(this, "ShpSecondoFile", ArrangePreviewModel::secondFileColor(),
                            ModuleControls::twipsRect(165, 4125, 240, 240));
    LblSecondoFile = new QLabel(this);
    LblSecondoFile->setObjectName(QStringLiteral("LblSecondoFile"));
    LblSecondoFile->setGeometry(ModuleControls::twipsRect(525, 4125, 4335, 240));
    // Only the far ends move later: DisegnaOrdine changes each P2's x and keeps its y.
    LinePrimoFile = QLine(twPoint(2640, 1200), twPoint(1560, 1920));
    LineSecondoFile = QLine(twPoint(2640, 4080), twPoint(2040, 3480));

    Frame1 = new QGroupBox(QStringLiteral("Coordinates of waveform interlaced or merged"), this);
    Frame1->setGeometry(ModuleControls::twipsRect(120, 4920, 4695, 1095));
    optNonCambiaCoordinate = new QRadioButton(QStringLiteral("Not change"), Frame1);
    optNonCambiaCoordinate->setGeometry(ModuleControls::twipsRect(480, 480, 1455, 255));
    optRicalcolaCoordinate = new QRadioButton(QStringLiteral("Recompute"), Frame1);
    optRicalcolaCoordinate->setGeometry(ModuleControls::twipsRect(2760, 480, 1455, 255));

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setGeometry(ModuleControls::twipsRect(1200, 6600, 1500, 375));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setGeometry(ModuleControls::twipsRect(3000, 6600, 1500, 375));
    // Command1 stays default and these two are not auto-default, so Enter presses Ok.
    for (QPushButton *b : {CmdScambia, Command2})
        b->setAutoDefault(false);

    connect(CmdScambia, &QPushButton::clicked, this, &FrmArrangePreview::CmdScambia_Click);
    connect(optNonCambiaCoordinate, &QRadioButton::clicked, this,
            &FrmArrangePreview::optNonCambiaCoordinate_Click);
    connect(optRicalcolaCoordinate, &QRadioButton::clicked, this,
            &FrmArrangePreview::optRicalcolaCoordinate_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmArrangePreview::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmArrangePreview::Command2_Click);
}

void FrmArrangePreview::initialize(int16_t language) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    m_language.setLingua(language);
}

void FrmArrangePreview::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Every show reloads, so the order, the coordinate choice and the returned text start afresh
    // each time.
    Form_Load();
}

void FrmArrangePreview::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    m_ordineFile.clear();
    m_ricalcolaCoordinate = false;
    optNonCambiaCoordinate->setChecked(true);
    SetLingua();
    // The caller's fields are copied before resetOrder and DisegnaOrdine, which read the model
    // rather than the fields.
    m_model.tipo = tipo;
    m_model.NomeFile1 = NomeFile1;
    m_model.NomeFile2 = NomeFile2;
    m_model.numerocanali = numerocanali;
    fitLabels();
    m_model.resetOrder();
    DisegnaOrdine();
}

void FrmArrangePreview::SetLingua() {
    ModuleError::Trace trace(kObject, QStringLiteral("SetLingua"));
    setWindowTitle(
        m_language.seleziona(QStringLiteral("Arrange Preview "), QStringLiteral("Anteprima elaborazione")));
    m_language.setCaption(CmdScambia, QStringLiteral("Scambia l'ordine dei file"));
    m_language.setCaption(Frame1, QStringLiteral("Coordinate della forma d'onda interlacciata/traslata"));
    m_language.setCaption(optNonCambiaCoordinate, QStringLiteral("Non modifica"));
    m_language.setCaption(optRicalcolaCoordinate, QStringLiteral("Ricalcola"));
    m_language.setCaption(Command1, QStringLiteral("Ok"));
    m_language.setCaption(Command2, QStringLiteral("Annulla"));
}

void FrmArrangePreview::fitLabels() {
    // The lambda measures a candidate text in the label's own font; the model gets that measure
    // and the label width to choose the text shown.
    for (auto [label, name] : {std::pair{LblPrimoFile, NomeFile1}, std::pair{LblSecondoFile, NomeFile2}}) {
        const QFontMetrics metrics(label->font());
        label->setText(ArrangePreviewModel::fitFileName(
            name, [&](const QString &text) { return metrics.horizontalAdvance(text); }, label->width()));
    }
}

void FrmArrangePreview::DisegnaOrdine() {
    ModuleError::Trace trace(kObject, QStringLiteral("DisegnaOrdine"));
    // Without a drawable model or with no channels nothing is drawn, which also keeps the division
    // below from dividing by zero.
    if (!m_model.drawable() || m_model.numerocanali <= 0)
        return;
    const double width = Picture1->scaleWidth();
    const double height = Picture1->scaleHeight();
    // Each channel gets a slot of equal width and a vertical line at its centre in the slot's
    // colour; with width 300 and 4 channels, w is 75 and the lines fall at 37.5, 112.5, 187.5 and
    // 262.5.
    const double w = width / m_model.numerocanali;
    for (int i = 0; i < m_model.numerocanali; ++i) {
        const double x = w * i + w / 2;
        Picture1->line(x, 0, x, height, m_model.slotColor(i));
    }
    // The model gives each pointer's end in the picture's scale units, which match pixels, so
    // adding the picture's left edge puts the end in window coordinates.
    const int left = Picture1->x();
    LinePrimoFile.setP2(QPoint(left + static_cast<int>(m_model.firstFilePointer(width)), LinePrimoFile.y2()));
    LineSecondoFile.setP2(
        QPoint(left + static_cast<int>(m_model.secondFilePointer(width)), LineSecondoFile.y2()));
    // The lines belong to the dialog, not the picture, so the dialog must repaint to show their
    // new ends.
    update();
}

void FrmArrangePreview::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    // Both pointer lines are painted on the dialog itself in the window text colour.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(LinePrimoFile);
    painter.drawLine(LineSecondoFile);
}

void FrmArrangePreview::CmdScambia_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdScambia_Click"));
    // The model reverses which recording comes first, and the redraw then shows the new order.
    m_model.swapOrder();
    DisegnaOrdine();
}

void FrmArrangePreview::optNonCambiaCoordinate_Click() {
    m_ricalcolaCoordinate = false;
}

void FrmArrangePreview::optRicalcolaCoordinate_Click() {
    m_ricalcolaCoordinate = true;
}

void FrmArrangePreview::Command1_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("Command1_Click"));
    // The order text is set only here, on Ok; every other close leaves it empty.
    m_ordineFile = m_model.orderText();
    accept();
}

void FrmArrangePreview::Command2_Click() {
    reject();
}

void FrmArrangePreview::reject() {
    // Cancel, Escape and the window's close box alike.
    m_ordineFile.clear();
    QDialog::reject();
}
