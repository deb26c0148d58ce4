/*
 * Builds an off-screen print page: a framed header table of captions and bold value labels, a
 * picture box and hidden template labels and lines. compose copies the viewer's recording into a
 * recording of its own and gives a private renderer the viewer's view settings. It creates one
 * channel label, one distance label and one pick line per channel from the templates, then sizes
 * the labels. It narrows the picture right of the label column, draws, turns visible pick lines
 * into picture lines and fills the header. printForm and blockImage both compose first, then
 * render pctWindow onto a printer or an image.
 */
#include "FrmStampa.h"

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleQuarvel.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "PictureBox.h"
#include "SampleTable.h"
#include "SurveyDataFile.h"
#include "Vb.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace {

const QString kObject = QStringLiteral("FrmStampa");
// 1440 twips make an inch, so 15 twips per pixel gives kScreenDpi = 96.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kScreenDpi = 1440.0 / kTwipsPerPixel;
// The page and its block, in twips.
constexpr int kPageWidth = 11850, kPageHeight = 16785;
constexpr int kBlockWidth = 11040, kBlockHeight = 15555;
// The gap between the label column and the seismogram: a quarter of a centimetre.
constexpr double kColumnGap = 1440.0 / 2.54 * 0.25;

// Each of the four values is rounded on its own. For example, 555 twips gives 37 px and 3405 gives
// 227 px.
QRect twips(int left, int top, int width, int height) {
    auto px = [](int t) { return static_cast<int>(std::lround(t / kTwipsPerPixel)); };
    return QRect(px(left), px(top), px(width), px(height));
}

// The inverse of twips, without rounding. A 40 px label measures 600 twips.
double widthInTwips(const QWidget *w) {
    return w->width() * kTwipsPerPixel;
}

// A hidden 600 by 240 twip model (40 by 16 px). copyOf makes the per-channel labels from it.
QLabel *templateLabel(QWidget *parent, int left, int top, Qt::Alignment alignment) {
    auto *l = new QLabel(parent);
    l->setGeometry(twips(left, top, 600, 240));
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    l->hide();
    return l;
}

// Only the geometry and alignment are copied from the model. The text comes later, from
// inizializzaLabel.
QLabel *copyOf(const QLabel *model, QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setGeometry(model->geometry());
    l->setAlignment(model->alignment());
    l->setAutoFillBackground(true);
    l->hide();
    return l;
}

} // namespace

FrmStampa::FrmStampa(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmStampa"));
    setWindowTitle(QStringLiteral("Print preview"));
    // Composed and printed, never shown on a screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    // 11850 by 16785 twips is 790 by 1119 px. Only the smaller block, pctWindow, is ever rendered.
    setFixedSize(twips(0, 0, kPageWidth, kPageHeight).size());

    pctWindow = new QWidget(this);
    pctWindow->setObjectName(QStringLiteral("pctWindow"));
    // 11040 by 15555 twips gives 736 by 1037 px, the size that printForm scales and blockImage
    // captures.
    pctWindow->setGeometry(twips(0, 0, kBlockWidth, kBlockHeight));
    pctWindow->setAutoFillBackground(true);

    // A cell is a framed caption box 555 twips high. Its value label sits 255 twips below the box
    // top, at valueLeft, 240 twips high.
    struct Cell {
        const char *english, *italian;
        int left, top, width;
        QLabel **value;
        int valueLeft, valueWidth;
        bool centred;
    };
    const Cell cells[] = {
        {"Company name:", "Nome ditta:", 120, 90, 3405, &LblDitta, 255, 3180, true},
        {"Operator name:", "Nome operatore:", 3795, 90, 3405, &LblOperatore, 3930, 3210, true},
        {"Customer name:", "Nome cliente:", 7485, 90, 3405, &lblCliente, 7620, 3195, true},
        {"Instrument name-model:", "Strumento:", 120, 675, 3405, &lblStrumento, 255, 3210, true},
        {"Data:", "Data:", 3795, 675, 1560, &lblData, 3930, 1365, true},
        {"Time:", "Ora:", 5640, 675, 1560, &lblOra, 5775, 1365, true},
        {"Place of survey:", "Luogo:", 7485, 675, 3405, &lblLuogo, 7620, 3195, true},
        {"Saved as:", "Nome del file:", 120, 1260, 10770, &lblNomefile, 240, 10575, false},
        {"Coordinates of place:", "Coordinate del sito:", 120, 1845, 3405, &lblCoordinate, 240, 3210, false},
        {"Sampling rate:", "Periodo di campionamento:", 3795, 1845, 3405, &lblPeriodo, 3930, 3210, false},
        {"Recording time:", "Durata:", 7485, 1845, 1560, &lblTemporegistrazione, 7620, 1365, false},
        {"Offset:", "Offset:", 9330, 1845, 1560, &lblOffset, 9465, 1350, false},
        {"Note:", "Note:", 120, 2430, 10770, &lblNote, 240, 10575, false},
    };
    QFont valueFont = font();
    valueFont.setPointSizeF(9.75);
    valueFont.setBold(true);
    for (const Cell &c : cells) {
        auto *box = new QLabel(QString::fromUtf8(c.english), pctWindow);
        box->setGeometry(twips(c.left, c.top, c.width, 555));
        // A thin black frame whatever the style draws for frames.
        box->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; background: transparent; }"));
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setContentsMargins(1, 0, 0, 0);
        boxLabels.push_back(box);
        // Both texts are kept so SetLingua can switch the captions at any time.
        m_captions.push_back({box, c.english, c.italian});
        auto *value = new QLabel(pctWindow);
        // For example, the company value goes at 255, 345 twips, which is 17, 23 px.
        value->setGeometry(twips(c.valueLeft, c.top + 255, c.valueWidth, 240));
        value->setFont(valueFont);
        value->setAutoFillBackground(true);
        value->setWordWrap(false);
        // A note of several lines shows its first line in the one-line box.
        value->setAlignment((c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        value->setTextFormat(Qt::PlainText);
        *c.value = value;
    }

    Picture1 = new PictureBox(pctWindow);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The seismogram area below the header table. placeLabelColumn later narrows it from the left.
    Picture1->setGeometry(twips(135, 3675, 10772, 11715));
    Picture1->setBorderStyle(1);
    Picture1->setScaleMode(PictureBox::vbPixels);
    Picture1->setBackColor(Qt::white);

    // Element 0 of each per-channel list is a hidden model. Channels use indexes 1 to n.
    LblCanale.push_back(templateLabel(pctWindow, 630, 3075, Qt::AlignHCenter));
    LblDistanza.push_back(templateLabel(pctWindow, 630, 3390, Qt::AlignHCenter));
    for (int k = 0; k <= 10; ++k)
        LblTempo.push_back(templateLabel(pctWindow, 0, 3675, Qt::AlignRight));
    // lneStampa[0] is the hidden model line that each channel's line copies its end points from.
    lneStampa.push_back(std::make_unique<OverlayLine>(Picture1));
    lneStampa[0]->setVisible(false);
    SetLingua();
}

FrmStampa::~FrmStampa() {
    // The renderer holds the lines without owning them: it lets go first.
    m_renderer.reset();
    lneStampa.clear();
}

void FrmStampa::initialize(int language) {
    m_language = language;
    SetLingua();
}

void FrmStampa::SetLingua() {
    const bool it = m_language == 1;
    setWindowTitle(it ? QStringLiteral("Anteprima di stampa") : QStringLiteral("Print preview"));
    for (const Caption &c : m_captions)
        c.label->setText(QString::fromUtf8(it ? c.italian : c.english));
}

// Grows the per-channel lists to n + 1 entries from the models, with n counted on the viewer's
// recording. Counting starts at the current size, so a second call adds only what is missing and
// never removes anything. With one model and 24 channels, it adds indexes 1 to 24.
void FrmStampa::lGraficaOrvano_creaOggetti() {
    const int n =
        GraficaOrvano && GraficaOrvano->fileOrvano() ? GraficaOrvano->fileOrvano()->numerocanali() : 0;
    for (int i = static_cast<int>(LblCanale.size()); i <= n; ++i) {
        LblCanale.push_back(copyOf(LblCanale[0], pctWindow));
        LblDistanza.push_back(copyOf(LblDistanza[0], pctWindow));
        auto line = std::make_unique<OverlayLine>(Picture1);
        line->setVisible(false);
        line->setX1(lneStampa[0]->x1());
        line->setY1(lneStampa[0]->y1());
        line->setX2(lneStampa[0]->x2());
        line->setY2(lneStampa[0]->y2());
        lneStampa.push_back(std::move(line));
    }
}

void FrmStampa::compose() {
    // Without a viewer recording, nothing happens and m_composed stays false, so a later call can
    // still compose.
    if (m_composed || !GraficaOrvano || !GraficaOrvano->fileOrvano())
        return;
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    const ClassGraficaOrvano &viewer = *GraficaOrvano;
    const ClassFileOrvano &source = *viewer.fileOrvano();
    SetLingua();

    m_file = std::make_unique<ClassFileOrvano>();
    m_renderer = std::make_unique<ClassGraficaOrvano>();
    // Connected before the recording is attached, so any announcement the renderer makes from then
    // on reaches the slot.
    connect(m_renderer.get(), &ClassGraficaOrvano::creaOggetti, this, &FrmStampa::lGraficaOrvano_creaOggetti);
    m_renderer->setFileOrvano(m_file.get());
    // The copied header fixes the channel count read next.
    m_file->setHeader(source.header());
    const int n = m_file->numerocanali();
    // The per-channel controls exist whatever the renderer announced.
    lGraficaOrvano_creaOggetti();

    // The viewer's samples as it holds them now, processed or not. A table of
    // the header's shape becomes the copy's own without a second copy.
    SampleTable samples = source.campioni();
    // Samples per channel held by the copy, doubled for overlapped types. For example, 1024
    // samples gives 2048.
    const int32_t held = m_file->NumeroCampioni() * (m_file->isOverlappedType() ? 2 : 1);
    // A table of matching shape is moved in. Otherwise the copy sizes its storage from its header
    // and takes the samples by copy.
    if (samples.channelCount() == n && samples.sampleCount() == held) {
        m_file->adoptSamples(std::move(samples));
    } else {
        m_file->inizializzaCampioni();
        m_file->setCampioni(samples);
    }
    m_file->calcola_riferimenti();
    m_file->checkChannelsError(ModuleQuarvel::getChannelsToCheckForQV(static_cast<int16_t>(n)));

    ClassGraficaOrvano &r = *m_renderer;
    r.setBandaGlobale(viewer.BandaGlobale());
    r.setBlackArea(viewer.blackArea());
    r.setCanaliSuAsseX(viewer.canaliSuAsseX());
    r.setCanaliVisualizzati(viewer.canaliVisualizzati());
    r.setCutMode(viewer.cutMode());
    r.setLingua(m_language);
    for (int i = 1; i <= n; ++i)
        r.setCutZoom(i, viewer.cutZoom(i));
    // Channel i gets the labels and the line at index i. The models at index 0 are never handed
    // over.
    for (int i = 1; i <= n; ++i) {
        r.setEtichettaCanale(i, LblCanale[static_cast<size_t>(i)]);
        r.setEtichettaDistanza(i, LblDistanza[static_cast<size_t>(i)]);
        r.setLineaPrimoArrivo(i, lneStampa[static_cast<size_t>(i)].get());
    }
    for (int k = 0; k <= 10; ++k)
        r.setEtichettaTempo(k, LblTempo[static_cast<size_t>(k)]);
    r.setPictureFormaDOnda(Picture1);
    r.setPointZoom1(viewer.pointZoom1());
    r.setPointZoom2(viewer.pointZoom2());
    r.setPrimoCanale(viewer.primoCanale());
    // The printout always carries its labels.
    r.setVisualizzaEtichette(1);
    r.setVisualizzaPrimoArrivo(viewer.visualizzaPrimoArrivo());

    // Labels get their text and size before the column measures them. The column narrows the
    // picture before the renderer draws into it. Pick lines are read after drawing, and the header
    // comes last.
    inizializzaLabel();
    placeLabelColumn();
    r.disegna();
    drawPickLines();
    aggiornaIntestazione();
    m_composed = true;
}

void FrmStampa::inizializzaLabel() {
    const int n = m_file->numerocanali();
    for (int i = 1; i <= n; ++i) {
        QLabel *channel = LblCanale[static_cast<size_t>(i)];
        // Channels are numbered from 1, whatever primoCanale the viewer shows.
        channel->setText(QString::number(i));
        channel->adjustSize();
        QLabel *distance = LblDistanza[static_cast<size_t>(i)];
        distance->setText(ModuleGraphic2::getCaptionOfCoordinateLabel(
            m_file.get(), i, static_cast<int16_t>(m_measureToPrint)));
        distance->adjustSize();
        // Half a blank on either side of the centred text: the renderer leaves
        // out a label that reaches into its neighbour, so the texts printed
        // never run together ("10m15m20m").
        distance->resize(distance->width() + distance->fontMetrics().horizontalAdvance(QLatin1Char(' ')),
                         distance->height());
    }
    // The time labels divide the whole recording in tenths, whatever the zoom.
    // A recording without a sampling rate has no length to divide.
    const double length = m_file->sps() != 0 ? m_file->getTimeLen() : 0.0;
    for (int k = 0; k <= 10; ++k) {
        QLabel *time = LblTempo[static_cast<size_t>(k)];
        // Label k shows length * k / 10. For example, length 2 gives 0.6 at k = 3, and a zero
        // length gives 0 on every label.
        time->setText(ModuleStrings::getStringOfTime(0, false, length * k / 10, 0));
        time->adjustSize();
    }
}

// The label column sits left of the picture. With channels on the X axis, the time labels form the
// column, right-aligned to the widest. Otherwise the channel and distance labels form it, each
// centred on the widest, and the time labels move to the distance model's row. The picture then
// moves right by the column plus kColumnGap and loses that much width.
void FrmStampa::placeLabelColumn() {
    const int n = m_file->numerocanali();
    const double pictureLeft = Picture1->x() * kTwipsPerPixel;
    double w = 0;
    auto toPixels = [](double v) { return static_cast<int>(std::lround(v / kTwipsPerPixel)); };
    if (m_renderer->canaliSuAsseX()) {
        for (QLabel *l : LblTempo)
            w = std::max(w, widthInTwips(l));
        for (QLabel *l : LblTempo)
            l->move(toPixels(w - widthInTwips(l) + pictureLeft), l->y());
    } else {
        for (int i = 1; i <= n; ++i)
            for (QLabel *l : {LblCanale[static_cast<size_t>(i)], LblDistanza[static_cast<size_t>(i)]})
                w = std::max(w, widthInTwips(l));
        for (int i = 1; i <= n; ++i)
            for (QLabel *l : {LblCanale[static_cast<size_t>(i)], LblDistanza[static_cast<size_t>(i)]})
                l->move(toPixels((w - widthInTwips(l)) / 2 + pictureLeft), l->y());
        for (QLabel *l : LblTempo)
            l->move(l->x(), LblDistanza[0]->y());
    }
    // For example, w = 600 twips plus 141.7 makes 741.7 twips, 49 px. The picture moves from 9 to
    // 58 px and shrinks from 718 to 669 px.
    const int shift = toPixels(w + kColumnGap);
    Picture1->setGeometry(Picture1->x() + shift, Picture1->y(), Picture1->width() - shift,
                          Picture1->height());
}

void FrmStampa::drawPickLines() {
    // The page prints its drawing: each pick line the renderer shows becomes a
    // line of the picture, in its drawing colour and width. Lines it keeps hidden (picks not shown, or
    // outside the time window) are not drawn.
    const int n = m_file->numerocanali();
    for (int i = 1; i <= n; ++i) {
        OverlayLine *line = lneStampa[static_cast<size_t>(i)].get();
        if (line->isVisible())
            Picture1->line(line->x1(), line->y1(), line->x2(), line->y2());
        // Every overlay is then hidden, drawn or not, so the page carries only the lines drawn
        // into the picture.
        line->setVisible(false);
    }
}

void FrmStampa::aggiornaIntestazione() {
    SurveyDataFile::SurveyData survey;
    // Company, operator, customer, place, coordinates, instrument and offset come from the survey
    // file. Date, time and rate come from the print copy.
    SurveyDataFile::load(survey);
    LblDitta->setText(survey.company);
    LblOperatore->setText(survey.operatorName);
    lblCliente->setText(survey.customer);
    lblLuogo->setText(survey.place);
    const ClassFileOrvano *print = m_file.get();
    lblData->setText(print ? print->Data() : QString());
    lblOra->setText(print ? print->ora() : QString());
    lblCoordinate->setText(survey.coordinates);
    lblStrumento->setText(survey.instrument);
    const int32_t sps = print ? print->sps() : 0;
    // A recording without a sampling rate has neither period nor length.
    if (sps != 0) {
        lblTemporegistrazione->setText(ModuleStrings::getStringOfTime(0, false, print->getTimeLen(), 0));
        // The period is 1,000,000 / sps microseconds. For example, 2000 SPS gives 500 followed by
        // "uS (2000 SPS)".
        lblPeriodo->setText(Vb::cstr(1000000.0 / sps) + QStringLiteral("uS (") + QString::number(sps) +
                            QStringLiteral(" SPS)"));
    } else {
        lblTemporegistrazione->setText(QStringLiteral("-"));
        lblPeriodo->setText(QStringLiteral("-"));
    }
    lblOffset->setText(survey.offset);
    QString name =
        GraficaOrvano && GraficaOrvano->fileOrvano() ? GraficaOrvano->fileOrvano()->Nome() : QString();
    // Stored names may come with either separator.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    lblNomefile->setText(name.mid(cut + 1));
    lblNote->setText(note);
}

// At 300 dpi the block is 2300 by 3240.6. An area of 2400 by 3200 gives fit = min(1.043, 0.987) =
// 0.987, so the block becomes 2271 by 3200, with a left margin of about 64. The block is never
// enlarged.
QRectF FrmStampa::blockPlacement(const QRectF &printableArea, double dpi) {
    const double scale = dpi / 1440.0;
    double width = kBlockWidth * scale, height = kBlockHeight * scale;
    if (width > printableArea.width() || height > printableArea.height()) {
        const double fit = std::min(printableArea.width() / width, printableArea.height() / height);
        width *= fit;
        height *= fit;
    }
    return QRectF(printableArea.left() + (printableArea.width() - width) / 2,
                  printableArea.top() + (printableArea.height() - height) / 2, width, height);
}

void FrmStampa::printForm() {
    ModuleError::Trace t(kObject, QStringLiteral("PrintForm"));
    t.step(0, [&] {
        compose();
        if (!selectedPrinter)
            throw ModuleError::RuntimeError(482, QStringLiteral("Printer error"));
        QPrinter &printer = *selectedPrinter;
        // Page coordinates in device pixels, the printable area of the sheet.
        printer.setFullPage(false);
        // Drawn in the page's own units (the screen's pixels): the widgets are
        // painted straight onto the printer, text and lines as vectors, and
        // the printer's resolution only changes the coordinates.
        printer.setResolution(static_cast<int>(kScreenDpi));
        QPainter painter;
        if (!painter.begin(&printer))
            throw ModuleError::RuntimeError(482, QStringLiteral("Printer error"));
        // With setFullPage(false), the painter's origin is the printable area's corner, so the
        // area starts at 0, 0.
        const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        const QRectF target = blockPlacement(area, printer.resolution());
        painter.translate(target.topLeft());
        // At 96 dpi an unshrunk target is 11040 * 96 / 1440 = 736 px wide, the width of pctWindow,
        // so the scale is 1.
        painter.scale(target.width() / pctWindow->width(), target.height() / pctWindow->height());
        const bool wasVisible = isVisible();
        // The page is shown only while rendering, still off screen by WA_DontShowOnScreen, and
        // hidden again if it was hidden.
        if (!wasVisible)
            show();
        // A spooler makes the copies itself; a file output gets one page per copy.
        const int pages = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
        for (int copy = 0; copy < pages; ++copy) {
            // A new page goes before every copy except the first.
            if (copy > 0 && !printer.newPage())
                throw ModuleError::RuntimeError(482, QStringLiteral("Printer error"));
            pctWindow->render(&painter, QPoint(), QRegion(),
                              QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        if (!wasVisible)
            hide();
        painter.end();
    });
}

QImage FrmStampa::blockImage() {
    compose();
    const bool wasVisible = isVisible();
    if (!wasVisible)
        show();
    // The image has pctWindow's pixel size, 736 by 1037. It is filled white first so unpainted
    // areas are not left undefined.
    QImage image(pctWindow->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    pctWindow->render(&image);
    if (!wasVisible)
        hide();
    return image;
}
