#include "ClassGraficaOrvano.h"

#include "ClassControl.h"
#include "ClassFileOrvano.h"
#include "ImageControl.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"
#include "Vb.h"
#include "VbColor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kObject = QStringLiteral("Class - ClassGraficaOrvano");

// Int() of Basic: the largest whole number not greater than the value.
inline int64_t floorToInt(double v) {
    // NaN is the only value not equal to itself; it reads as 0.
    if (!(v == v))
        return 0;
    // Clamping keeps the cast within int64 and turns infinities into the bounds. Traced: 2.7 gives
    // 2 and -2.3 gives -3.
    v = std::clamp(v, -9.0e18, 9.0e18);
    return static_cast<int64_t>(std::floor(v));
}

// Saturates instead of wrapping: 3e9 gives 2147483647.
inline int32_t toLong(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void placeLine(OverlayLine *line, double x1, double y1, double x2, double y2) {
    // Moves the line and keeps its current visibility.
    line->place(x1, y1, x2, y2, line->isVisible());
}

QColor gridColor() {
    return VbColor::qbColor(1);
}

bool labelShown(const QLabel *label) {
    return label && !label->isHidden();
}

} // namespace

ClassGraficaOrvano::ClassGraficaOrvano(QObject *parent) : QObject(parent) {
    // The waveform background starts as the system's button-face colour.
    m_waveformBackColor = VbColor::fromVb(VbColor::vbButtonFace);
    setLingua(0);
    // The pointer the screen shows now is the one the picture gets back on every move.
    if (qGuiApp && QGuiApplication::overrideCursor())
        m_puntatoreIniziale = QGuiApplication::overrideCursor()->shape();
}

ClassGraficaOrvano::~ClassGraficaOrvano() = default;

// ---- Fields with side effects ---------------------------------------------------

OverlayShape *ClassGraficaOrvano::ShpCursore() const {
    return m_shpCursore;
}

void ClassGraficaOrvano::setShpCursore(OverlayShape *shape) {
    m_shpCursore = shape;
}

ImageControl *ClassGraficaOrvano::frecciaSu() const {
    return m_frecciaSu;
}

ImageControl *ClassGraficaOrvano::frecciaDestra() const {
    return m_frecciaDestra;
}

ImageControl *ClassGraficaOrvano::frecciaGiu() const {
    return m_frecciaGiu;
}

ImageControl *ClassGraficaOrvano::frecciaSinistra() const {
    return m_frecciaSinistra;
}

ClassFileOrvano *ClassGraficaOrvano::fileOrvano() const {
    return m_fileOrvano;
}

ClassFileOrvano *ClassGraficaOrvano::fileElaborato() const {
    return m_fileElaborato;
}

PictureBox *ClassGraficaOrvano::pictureFormaDOnda() const {
    return m_picture;
}

// Disconnects the old arrow's clicked signal from this object, stores the new arrow and connects
// it to the handler; passing null only disconnects. The slot is a QPointer, so it reads as null
// once the arrow is destroyed.
void ClassGraficaOrvano::connectArrow(QPointer<ImageControl> &slot, ImageControl *arrow,
                                      void (ClassGraficaOrvano::*handler)()) {
    if (slot)
        disconnect(slot, &ImageControl::clicked, this, nullptr);
    slot = arrow;
    if (arrow)
        connect(arrow, &ImageControl::clicked, this, handler);
}

void ClassGraficaOrvano::setFrecciaSu(ImageControl *arrow) {
    connectArrow(m_frecciaSu, arrow, &ClassGraficaOrvano::frecciaSu_Click);
}

void ClassGraficaOrvano::setFrecciaDestra(ImageControl *arrow) {
    connectArrow(m_frecciaDestra, arrow, &ClassGraficaOrvano::frecciaDestra_Click);
}

void ClassGraficaOrvano::setFrecciaGiu(ImageControl *arrow) {
    connectArrow(m_frecciaGiu, arrow, &ClassGraficaOrvano::frecciaGiu_Click);
}

void ClassGraficaOrvano::setFrecciaSinistra(ImageControl *arrow) {
    connectArrow(m_frecciaSinistra, arrow, &ClassGraficaOrvano::frecciaSinistra_Click);
}

// ---- Per-channel state ------------------------------------------------------------

void ClassGraficaOrvano::checkChannelIndex(int indice, size_t size, const char *procedure) const {
    // Every vector is sized at channels plus one, so valid indices are 0 to the channel count; any
    // other index is traced under the procedure name and thrown as runtime error 9.
    if (indice < 0 || static_cast<size_t>(indice) >= size) {
        ModuleError::Trace t(kObject, QString::fromLatin1(procedure));
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
    }
}

double ClassGraficaOrvano::bandarappresentata(int indice) const {
    checkChannelIndex(indice, m_bande.size(), "bandarappresentata");
    return m_bande[static_cast<size_t>(indice)];
}

QColor ClassGraficaOrvano::channelColor(int channel) const {
    checkChannelIndex(channel, m_channelColors.size(), "channelColor");
    return m_channelColors[static_cast<size_t>(channel)];
}

void ClassGraficaOrvano::setChannelColor(int channel, const QColor &color) {
    // The setter reports under the getter's name, "channelColor".
    checkChannelIndex(channel, m_channelColors.size(), "channelColor");
    m_channelColors[static_cast<size_t>(channel)] = color;
}

int ClassGraficaOrvano::cutZoom(int indice) const {
    checkChannelIndex(indice, m_cutZooms.size(), "cutZoom");
    return m_cutZooms[static_cast<size_t>(indice)];
}

void ClassGraficaOrvano::setCutZoom(int indice, int valore) {
    checkChannelIndex(indice, m_cutZooms.size(), "cutZoom");
    m_cutZooms[static_cast<size_t>(indice)] = valore;
}

// Label and line setters only work after impostaNumeroCanali has sized the vectors; before that,
// every index throws.
void ClassGraficaOrvano::setEtichettaCanale(int indice, QLabel *label) {
    checkChannelIndex(indice, m_etichetteCanale.size(), "etichettaCanale");
    m_etichetteCanale[static_cast<size_t>(indice)] = label;
}

void ClassGraficaOrvano::setEtichettaDistanza(int indice, QLabel *label) {
    checkChannelIndex(indice, m_etichetteDistanza.size(), "etichettaDistanza");
    m_etichetteDistanza[static_cast<size_t>(indice)] = label;
}

void ClassGraficaOrvano::setEtichettaTempo(int indice, QLabel *label) {
    checkChannelIndex(indice, m_etichetteTempo.size(), "etichettaTempo");
    m_etichetteTempo[static_cast<size_t>(indice)] = label;
}

void ClassGraficaOrvano::setLineaPrimoArrivo(int indice, OverlayLine *line) {
    checkChannelIndex(indice, m_lineePrimoArrivo.size(), "lineaPrimoArrivo");
    m_lineePrimoArrivo[static_cast<size_t>(indice)] = line;
}

// ---- Bound objects ----------------------------------------------------------------

void ClassGraficaOrvano::setFileOrvano(ClassFileOrvano *recording) {
    // All signals of the previous recording are cut from this object first, so a replaced
    // recording no longer triggers redraws here.
    if (m_fileOrvano)
        disconnect(m_fileOrvano, nullptr, this, nullptr);
    m_fileOrvano = recording;
    if (!recording)
        return;
    // Three signals drive the drawing: disegna draws the traces, impostaNumeroCanali rebuilds the
    // per-channel state, and primoArrivo redraws one pick.
    connect(recording, qOverload<qint16>(&ClassFileOrvano::disegna), this,
            &ClassGraficaOrvano::lFileOrvano_disegna);
    connect(recording, &ClassFileOrvano::impostaNumeroCanali, this,
            &ClassGraficaOrvano::lfileOrvano_impostaNumeroCanali);
    connect(recording, &ClassFileOrvano::primoArrivo, this, &ClassGraficaOrvano::lfileOrvano_primoArrivo);
}

void ClassGraficaOrvano::setFileElaborato(ClassFileOrvano *recording) {
    if (m_fileElaborato)
        disconnect(m_fileElaborato, nullptr, this, nullptr);
    m_fileElaborato = recording;
    // The processed recording only draws traces; its channel count and picks are not followed.
    if (recording)
        connect(recording, qOverload<qint16>(&ClassFileOrvano::disegna), this,
                &ClassGraficaOrvano::lFileElaborato_disegna);
}

void ClassGraficaOrvano::setLineaZoom(OverlayLine *line) {
    m_lineaDiZoom = line;
}

void ClassGraficaOrvano::setLingua(int lingua) {
    m_lingua = lingua;
    m_stringhe.setLingua(lingua);
}

void ClassGraficaOrvano::setPictureErrore(PictureBox *picture) {
    m_errore = picture;
    if (picture)
        picture->setCursor(Qt::WhatsThisCursor);
}

void ClassGraficaOrvano::setPictureFormaDOnda(PictureBox *picture) {
    if (m_picture)
        disconnect(m_picture, nullptr, this, nullptr);
    m_picture = picture;
    if (!picture)
        return;
    connect(picture, &PictureBox::keyDown, this, &ClassGraficaOrvano::lPicture_KeyDown);
    connect(picture, &PictureBox::mouseDown, this, &ClassGraficaOrvano::lPicture_MouseDown);
    connect(picture, &PictureBox::mouseMove, this, &ClassGraficaOrvano::lPicture_MouseMove);
    connect(picture, &PictureBox::resized, this, &ClassGraficaOrvano::lPicture_Resize);
}

void ClassGraficaOrvano::setPointZoom1(int32_t value) {
    m_pointZoom1 = value;
    // The zoom line moves at once, so setting -1 hides it.
    placeZoomLine();
}

void ClassGraficaOrvano::setPointZoom2(int32_t value) {
    m_pointZoom2 = value;
    // -1 means the window is closed and is stored as given.
    if (value == -1)
        return;
    // A window spans at least two sample steps: it grows at its end while that
    // stays within the recording, then at its start.
    const int64_t need = static_cast<int64_t>(m_pointZoom1) + 2;
    if (m_pointZoom2 >= need)
        return;
    // Traced: zoom1 10, value 11, 100 samples: need is 12, and 11 < 100 gives zoom2 12. With only
    // 11 samples and value 10: zoom2 becomes min(12, 11) = 11, which is still below 12, so zoom1
    // becomes 9 and the window is 9 to 11.
    const int32_t n = sampleCount();
    if (m_pointZoom2 < n)
        m_pointZoom2 = static_cast<int32_t>(std::min<int64_t>(need, n));
    // A recording shorter than that starts its window at its first sample.
    if (m_pointZoom2 < need)
        setPointZoom1(toLong(std::max<int64_t>(static_cast<int64_t>(m_pointZoom2) - 2, 0)));
}

void ClassGraficaOrvano::setSelectedPoint(int channel) {
    // Stores the channel, redraws its pick line and the highlight, moves the cursor band onto it,
    // and tells the owner through aggiornaCanale.
    m_selectedPoint = channel;
    disegnaPrimoArrivo(channel);
    placeCursor(channel);
    emit aggiornaCanale();
}

// ---- Operations -----------------------------------------------------------------------

void ClassGraficaOrvano::disegna() {
    // Nothing happens without a recording; the traces themselves are drawn from the recording's
    // signals, connected in setFileOrvano.
    if (!m_fileOrvano)
        return;
    m_fileOrvano->disegna();
    // The guarded pointer is read again after disegna, since it turns null if the recording is
    // destroyed while drawing.
    if (m_fileOrvano)
        m_fileOrvano->disegnaPrimoArrivo();
    // The processed recording is drawn only while processing is shown, and after the recording's
    // own traces.
    if (m_fileElaborato && m_visualizzaElaborazione)
        m_fileElaborato->disegna();
}

int ClassGraficaOrvano::prendiCanale() const {
    if (!m_picture)
        return 0;
    // The channel under the last point the mouse went down on; 0 without a picture.
    return channelAt(m_picture, m_ultimoX, m_ultimoY);
}

int ClassGraficaOrvano::channelAt(const PictureBox *picture, float x, float y) const {
    // In single precision, as the mouse gives it; not clamped, so the far edge
    // gives the channel after the last shown one.
    const float w = static_cast<float>(picture->scaleWidth());
    const float h = static_cast<float>(picture->scaleHeight());
    const float cv = static_cast<float>(m_canaliVisualizzati);
    // Traced with channels on Y: height 1000, 10 channels shown, y 950 gives (1000 - 950) * 10 /
    // 1000 = 0.5, floored to 0, so the first shown channel. At y 0 the result is 10 plus the first
    // shown channel.
    const float v = m_canaliSuAsseX ? x * cv / w : (h - y) * cv / h;
    return static_cast<int>(floorToInt(v)) + m_primoCanale;
}

void ClassGraficaOrvano::initGraphicControls(PictureBox *waveformPicture, PictureBox *errorPicture,
                                             OverlayLine *zoomLine, ImageControl *upArrow,
                                             ImageControl *rightArrow, ImageControl *downArrow,
                                             ImageControl *leftArrow) {
    setPictureFormaDOnda(waveformPicture);
    setPictureErrore(errorPicture);
    setLineaZoom(zoomLine);
    setFrecciaSu(upArrow);
    setFrecciaDestra(rightArrow);
    setFrecciaGiu(downArrow);
    setFrecciaSinistra(leftArrow);
}

void ClassGraficaOrvano::initializeGlobalParameters(const GlobalParameters &settings) {
    // Any channelZoom other than 1 gives every channel the largest band; a cutMode of 1 lets
    // zoomed channels be clipped to their band.
    m_bandaGlobale = settings.channelZoom != 1;
    m_blackArea = settings.blackArea;
    m_visualizzaEtichette = settings.labelViewing;
    m_canaliSuAsseX = settings.channelsOnXAxis;
    m_cutMode = settings.cutMode == 1;
    m_visualizzaPrimoArrivo = settings.pickViewing;
}

int ClassGraficaOrvano::calcChannelNumber(const PictureBox *picture, float coordinateX,
                                          float coordinateY) const {
    if (!picture)
        return 0;
    const float w = static_cast<float>(picture->scaleWidth());
    const float h = static_cast<float>(picture->scaleHeight());
    // Points on the edge or outside the picture give 0, which is not a channel.
    if (!(coordinateX > 0 && coordinateX < w && coordinateY > 0 && coordinateY < h))
        return 0;
    return channelAt(picture, coordinateX, coordinateY);
}

// ---- Helpers ------------------------------------------------------------------------

int ClassGraficaOrvano::channelCount() const {
    return m_fileOrvano ? m_fileOrvano->numerocanali() : 0;
}

int32_t ClassGraficaOrvano::sampleCount() const {
    return m_fileOrvano ? m_fileOrvano->NumeroCampioni() : 0;
}

ClassGraficaOrvano::Window ClassGraficaOrvano::timeWindow() const {
    // With no window the time span is the whole recording, from 0 to the sample count exclusive;
    // otherwise it is the zoom pair, the end again exclusive.
    if (m_pointZoom2 == -1)
        return {0, sampleCount()};
    return {m_pointZoom1, m_pointZoom2};
}

bool ClassGraficaOrvano::isShown(int channel) const {
    return channel >= m_primoCanale && channel < m_primoCanale + m_canaliVisualizzati;
}

void ClassGraficaOrvano::ensureChannelState(int n) {
    // Grows each vector to n + 1 and keeps the existing entries; it never shrinks them and never
    // touches the time labels.
    const size_t want = static_cast<size_t>(std::max(n, 0)) + 1;
    if (m_bande.size() < want)
        m_bande.resize(want, 0.0);
    if (m_cutZooms.size() < want)
        m_cutZooms.resize(want, 0);
    if (m_channelColors.size() < want)
        m_channelColors.resize(want, QColor(Qt::black));
    if (m_lineePrimoArrivo.size() < want)
        m_lineePrimoArrivo.resize(want);
    if (m_etichetteCanale.size() < want)
        m_etichetteCanale.resize(want);
    if (m_etichetteDistanza.size() < want)
        m_etichetteDistanza.resize(want);
}

double ClassGraficaOrvano::rangeForReading(int channel) const {
    // Out-of-range channels read as a band of 0.
    return channel >= 0 && static_cast<size_t>(channel) < m_bande.size()
               ? m_bande[static_cast<size_t>(channel)]
               : 0.0;
}

int32_t ClassGraficaOrvano::pickOf(int channel) const {
    // Channels outside the int16 range have no pick and read as 0.
    if (!m_fileOrvano || channel < std::numeric_limits<int16_t>::min() ||
        channel > std::numeric_limits<int16_t>::max())
        return 0;
    // The pick is kept as the decimal text of a sample; an empty or garbled text
    // reads as its leading number (0 when there is none).
    const double v = Vb::val(m_fileOrvano->peak(static_cast<int16_t>(channel)));
    if (!(v == v))
        return 0;
    // Rounded to the nearest whole sample and saturated to the int32 range.
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

void ClassGraficaOrvano::setPick(int32_t sample) {
    if (!m_fileOrvano || m_selectedPoint < std::numeric_limits<int16_t>::min() ||
        m_selectedPoint > std::numeric_limits<int16_t>::max())
        return;
    // The pick is stored as decimal text on the selected channel; a channel outside int16 is left
    // alone.
    m_fileOrvano->setPeak(static_cast<int16_t>(m_selectedPoint), QString::number(sample));
}

// ---- Draw cycle -------------------------------------------------------------------------

void ClassGraficaOrvano::lfileOrvano_impostaNumeroCanali() {
    const int n = std::max(channelCount(), 0);
    const size_t size = static_cast<size_t>(n) + 1;
    // Unlike ensureChannelState, this resets everything: bands, cut zooms, colours, labels and
    // pick lines all go back to their defaults for the new count. creaOggetti then asks the owner
    // to make and register the new widgets.
    m_bande.assign(size, 0.0);
    m_cutZooms.assign(size, 0);
    m_lineePrimoArrivo.assign(size, nullptr);
    m_etichetteCanale.assign(size, nullptr);
    m_etichetteDistanza.assign(size, nullptr);
    m_channelColors.assign(size, QColor(Qt::black));
    emit creaOggetti();
}

void ClassGraficaOrvano::lFileOrvano_disegna(qint16 numeroTracce) {
    if (!m_fileOrvano)
        return;
    const int n = channelCount();
    ensureChannelState(n);
    double m = 0;
    for (int c = 1; c <= n; ++c) {
        double b = m_fileOrvano->Banda(static_cast<int16_t>(c));
        // A cut zoom of k divides the band by 2^k: level 2 gives a quarter of the band, so the
        // trace is drawn four times taller.
        b = b / std::pow(2.0, m_cutZooms[static_cast<size_t>(c)]);
        m_bande[static_cast<size_t>(c)] = b;
        if (b > m)
            m = b;
    }
    // With a global band, every channel is scaled to the largest band found, so amplitudes compare
    // across channels.
    if (m_bandaGlobale)
        for (int c = 1; c <= n; ++c)
            m_bande[static_cast<size_t>(c)] = m;
    if (m_picture) {
        // Clearing before the grid and the traces means each redraw starts from an empty picture.
        m_picture->cls();
        m_picture->setBackColor(m_waveformBackColor);
    }
    if (m_visualizzazioneGriglia)
        disegnaGriglia();
    disegnaEtichette();
    // numeroTracce traces are interleaved in each channel's samples; drawChannel reads trace k
    // from offset k - 1 with a stride of numeroTracce.
    for (int k = 1; k <= numeroTracce; ++k)
        DisegnaTraccia(true, k, numeroTracce);
    placeZoomLine();
    placeCursor(m_selectedPoint);
    // Arrows are hidden after every redraw; the next mouse move near an edge shows them again.
    hideArrows();
}

void ClassGraficaOrvano::lFileElaborato_disegna(qint16 numeroTracce) {
    // The processed traces are drawn over the main ones without clearing, in QB colour 15.
    for (int k = 1; k <= numeroTracce; ++k)
        DisegnaTraccia(false, k, numeroTracce);
}

void ClassGraficaOrvano::lfileOrvano_primoArrivo(qint16 canale) {
    // With the pick view on (value 1) and a picture, only that channel's pick is redrawn;
    // otherwise every pick line is hidden, the highlight included.
    if (m_picture && m_visualizzaPrimoArrivo == 1) {
        disegnaPrimoArrivo(canale);
        emit aggiornaCanale();
        return;
    }
    for (OverlayLine *line : m_lineePrimoArrivo)
        if (line)
            line->setVisible(false);
}

void ClassGraficaOrvano::hideArrows() {
    for (ImageControl *arrow :
         {m_frecciaGiu.data(), m_frecciaSu.data(), m_frecciaDestra.data(), m_frecciaSinistra.data()})
        if (arrow)
            arrow->setVisible(false);
}

void ClassGraficaOrvano::placeCursor(int channel) {
    if (!m_picture || !m_shpCursore)
        return;
    const double w = m_picture->scaleWidth(), h = m_picture->scaleHeight();
    const int cv = m_canaliVisualizzati, p = m_primoCanale;
    // No shown channels, or a channel outside the view, hides the cursor band.
    if (cv == 0 || !isShown(channel)) {
        m_shpCursore->setVisible(false);
        return;
    }
    if (m_canaliSuAsseX) {
        const double bw = w / cv;
        m_shpCursore->setLeft((channel - p) * bw);
        m_shpCursore->setTop(0);
        m_shpCursore->setWidth(bw);
        m_shpCursore->setHeight(h);
    } else {
        const double bh = h / cv;
        m_shpCursore->setLeft(0);
        // Channels on Y count up from the bottom. Traced: height 600, 6 channels shown from
        // channel 1: channel 1's band has its top at 600 - 100 = 500.
        m_shpCursore->setTop(h - (channel - p + 1) * bh);
        m_shpCursore->setHeight(bh);
        m_shpCursore->setWidth(w);
    }
    m_shpCursore->setVisible(true);
}

void ClassGraficaOrvano::placeZoomLine() {
    if (!m_lineaDiZoom)
        return;
    const int32_t n = sampleCount();
    // The line shows only while a window is half chosen, with the first point set and the second
    // still -1.
    if (m_picture && m_fileOrvano && m_pointZoom1 != -1 && m_pointZoom2 == -1 && n != 0) {
        const double w = m_picture->scaleWidth(), h = m_picture->scaleHeight();
        if (m_canaliSuAsseX) {
            const double y = h * m_pointZoom1 / n;
            placeLine(m_lineaDiZoom, 0, y, w, y);
        } else {
            // Traced: 1000 samples, zoom1 250, width 800: the line stands at x 200.
            const double x = w * m_pointZoom1 / n;
            placeLine(m_lineaDiZoom, x, 0, x, h);
        }
        m_lineaDiZoom->setVisible(true);
    } else {
        m_lineaDiZoom->setVisible(false);
    }
}

// ---- Traces --------------------------------------------------------------------------

void ClassGraficaOrvano::DisegnaTraccia(bool principale, int indiceTraccia, int numeroTracce) {
    if (!m_fileOrvano || !m_picture)
        return;
    // A starting colour; drawChannel sets each channel's own colour.
    m_picture->setForeColor(Qt::black);
    const int n = channelCount();
    for (int canale = 1; canale <= n; ++canale)
        drawChannel(canale, principale, numeroTracce, indiceTraccia);
    // One refresh per trace, after all its channels are drawn.
    m_picture->refresh();
}

void ClassGraficaOrvano::drawChannel(int canale, bool principale, int numeroTracce, int indiceTraccia) {
    if (!isShown(canale))
        return;
    const int cv = m_canaliVisualizzati;
    // Width and height pass through float, the precision mouse coordinates use, before the band
    // size is derived from them.
    const double h = static_cast<float>(m_picture->scaleHeight());
    const double w = static_cast<float>(m_picture->scaleWidth());
    const double bw = (m_canaliSuAsseX ? w : h) / cv;
    // Clipped traces stay between 10% and 90% of their band.
    const double lo = 0.1 * bw, hi = 0.9 * bw;

    const size_t c = static_cast<size_t>(canale);
    // The main recording uses the channel's colour, or black when it has no entry; the processed
    // one uses QB colour 15.
    m_picture->setForeColor(principale ? (c < m_channelColors.size() ? m_channelColors[c] : QColor(Qt::black))
                                       : VbColor::qbColor(15));

    const Window win = timeWindow();
    const double mean = m_fileOrvano->ValoreMedio(static_cast<int16_t>(canale));
    const double range = c < m_bande.size() ? m_bande[c] : 0.0;
    const int level = c < m_cutZooms.size() ? m_cutZooms[c] : 0;
    // No band, no range or an empty window leaves nothing to scale: the channel
    // is not drawn rather than drawn from infinite or undefined coordinates.
    if (!(range > 0) || !std::isfinite(range) || win.end <= win.start || win.start < 0 || numeroTracce < 1)
        return;

    const ClassFileOrvano *source = principale ? m_fileOrvano.data() : m_fileElaborato.data();
    if (!source || canale > source->numerocanali())
        return;
    const std::span<const int32_t> samples = source->channelSamples(static_cast<int16_t>(canale));
    // The index of the last sample this trace reads. Traced: 2 traces, window end 100, trace 2
    // gives 2 * 99 + 1 = 199, so the channel needs at least 200 samples or it is skipped.
    const int64_t lastIndex =
        static_cast<int64_t>(numeroTracce) * (static_cast<int64_t>(win.end) - 1) + indiceTraccia - 1;
    if (lastIndex >= static_cast<int64_t>(samples.size()))
        return;

    // Maps the deviation from the channel mean onto the band: -range/2 lands at 0, +range/2 at the
    // band width, and the mean at the centre. Traced: band 50, range 1000, deviation 250 gives
    // (250 + 500) * 0.05 = 37.5.
    const double half = range / 2;
    const double scale = bw / range;
    const double o = (canale - m_primoCanale) * bw;
    const qsizetype count = static_cast<qsizetype>(win.end) - win.start;
    const qsizetype m = count - 1;
    const bool clip = level != 0 && m_cutMode;
    // A blackArea of 1 fills the positive half-waves, -1 the negative ones, and any other value
    // fills nothing.
    const int fill = m_blackArea == 1 || m_blackArea == -1 ? m_blackArea : 0;
    const double axisLength = m_canaliSuAsseX ? h : w;

    // With filling, each sample gives three vertices (the point, a foot on the centre line or the
    // point again, then the point), so one polyline strokes down to the axis and back. m_points is
    // reused between channels.
    m_points.resize(static_cast<size_t>(fill ? 3 * count : count));
    QPoint *out = m_points.data();
    const int32_t *src = samples.data() + static_cast<size_t>(indiceTraccia - 1);
    const size_t stride = static_cast<size_t>(numeroTracce);
    // The pixel of the band's centre line, where fill strokes end.
    const int zero = PictureBox::nearestPixel(m_canaliSuAsseX ? o + bw / 2 : h - (o + bw / 2));
    for (qsizetype j = 0; j < count; ++j) {
        // Sample j of the window for this trace sits at (start + j) * stride plus the trace
        // offset.
        const double dev = static_cast<double>(src[static_cast<size_t>(win.start + j) * stride]) - mean;
        double v = (dev + half) * scale;
        if (clip) {
            if (v > hi)
                v = hi;
            if (v < lo)
                v = lo;
        }
        // A one-sample window is a single point at the start of the time axis.
        const int t =
            m > 0 ? PictureBox::nearestPixel(axisLength * static_cast<double>(j) / static_cast<double>(m))
                  : 0;
        // With channels on Y the amplitude axis is flipped, so larger values are drawn higher.
        const int a = PictureBox::nearestPixel(m_canaliSuAsseX ? o + v : h - (o + v));
        const QPoint point = m_canaliSuAsseX ? QPoint(a, t) : QPoint(t, a);
        if (!fill) {
            out[j] = point;
            continue;
        }
        // Only samples on the filled side stroke to the centre line; the others repeat the point
        // and add nothing.
        const bool stroke = fill == 1 ? dev > 0 : dev < 0;
        out[3 * j] = point;
        out[3 * j + 1] = stroke ? (m_canaliSuAsseX ? QPoint(zero, t) : QPoint(t, zero)) : point;
        out[3 * j + 2] = point;
    }
    // A zero-length line puts the pen on the first vertex, then the whole channel
    // is one connected polyline.
    const QPoint first = m_points.front();
    m_picture->line(first.x(), first.y(), first.x(), first.y());
    m_picture->polyline(m_points);
}

// ---- Grid and labels -----------------------------------------------------------------------

void ClassGraficaOrvano::disegnaGriglia() {
    if (!m_fileOrvano || !m_picture)
        return;
    const double w = m_picture->scaleWidth(), h = m_picture->scaleHeight();
    const int cv = m_canaliVisualizzati;
    const int n = channelCount();
    const int32_t total = sampleCount();
    // The grid is dotted; the solid style is restored at the end.
    m_picture->setDrawStyle(PictureBox::vbDot);
    bool anyShown = false;
    if (cv != 0) {
        const double bw = (m_canaliSuAsseX ? w : h) / cv;
        for (int i = 1; i <= n; ++i) {
            if (!isShown(i))
                continue;
            anyShown = true;
            // One line along each shown channel's band centre.
            const double c = (i - m_primoCanale) * bw + bw / 2;
            if (m_canaliSuAsseX)
                m_picture->line(c, 0, c, h, gridColor());
            else
                m_picture->line(0, h - c, w, h - c, gridColor());
        }
    }
    // Every shown channel draws the same time lines over each other: drawn once
    // when at least one channel is shown, they set the same pixels.
    if (anyShown && total > 0) {
        // Traced: 1000 samples give a step of 100 and lines at samples 0, 100, ..., 900.
        const int64_t step = std::max<int64_t>(1, Vb::round(total / 10.0));
        const double axis = m_canaliSuAsseX ? h : w;
        for (int64_t s = 0; s <= static_cast<int64_t>(total) - 1; s += step) {
            double p;
            if (m_pointZoom2 != -1) {
                const int64_t span = static_cast<int64_t>(m_pointZoom2) - m_pointZoom1;
                // In a window, only samples from zoom1 to zoom2 - 1 get a line, spread over the
                // window's span.
                if (s < m_pointZoom1 || s > static_cast<int64_t>(m_pointZoom2) - 1 || span <= 0)
                    continue;
                p = axis * static_cast<double>(s - m_pointZoom1) / static_cast<double>(span);
            } else {
                p = axis * static_cast<double>(s) / total;
            }
            if (m_canaliSuAsseX)
                m_picture->line(0, p, w, p, gridColor());
            else
                m_picture->line(p, 0, p, h, gridColor());
        }
    }
    // The traces are drawn with the solid style.
    m_picture->setDrawStyle(PictureBox::vbSolid);
    m_picture->refresh();
}

void ClassGraficaOrvano::disegnaEtichette() {
    if (!m_fileOrvano || !m_picture)
        return;
    const int n = channelCount();
    const int32_t total = sampleCount();
    const int cv = m_canaliVisualizzati;
    const WidgetGeometry pg(m_picture);
    // Label positions are the picture's own left and top plus an offset within it.
    const double pl = pg.left(), pt = pg.top(), pw = pg.width(), ph = pg.height();
    const bool show = m_visualizzaEtichette != 0;
    auto labelAt = [](const std::vector<QPointer<QLabel>> &labels, int i) -> QLabel * {
        return i >= 0 && static_cast<size_t>(i) < labels.size() ? labels[static_cast<size_t>(i)].data()
                                                                : nullptr;
    };
    // Pulls v back so that v .. v + size fits in 0 .. limit, with 0 winning when size exceeds
    // limit. Traced: limit 500, size 60, v 470 gives 440.
    auto clamp = [](double v, double size, double limit) {
        if (size + v > limit)
            v = limit - size;
        if (v < 0)
            v = 0;
        return v;
    };

    if (m_canaliSuAsseX) {
        const double bl = cv != 0 ? pw / cv : 0;
        for (int i = 1; i <= n; ++i) {
            for (QLabel *label : {labelAt(m_etichetteCanale, i), labelAt(m_etichetteDistanza, i)}) {
                if (!label)
                    continue;
                if (isShown(i) && cv != 0) {
                    WidgetGeometry g(label);
                    const double lw = g.width();
                    // Centred on the channel's band: band 80, third shown channel, label width 40
                    // gives 160 + 40 - 20 = 180. Only the left is set; the tops stay where the
                    // owner put them.
                    const double left = clamp((i - m_primoCanale) * bl + bl / 2 - lw / 2, lw, pw);
                    g.setLeft(pl + left);
                    label->setVisible(true);
                } else {
                    label->setVisible(false);
                }
                // Labels turned off are still positioned, then hidden.
                if (!show)
                    label->setVisible(false);
            }
        }
        // Overlaps are removed separately for channel labels and distance labels, each in channel
        // order.
        for (const auto *labels : {&m_etichetteCanale, &m_etichetteDistanza}) {
            std::vector<QLabel *> group;
            for (int i = 1; i <= n; ++i)
                if (QLabel *l = labelAt(*labels, i); labelShown(l))
                    group.push_back(l);
            eliminaSovrapposizioniEtichette(group, true);
        }
    } else {
        const double bl = cv != 0 ? ph / cv : 0;
        for (int i = 1; i <= n; ++i) {
            QLabel *channelLabel = labelAt(m_etichetteCanale, i);
            QLabel *distanceLabel = labelAt(m_etichetteDistanza, i);
            if (isShown(i) && cv != 0) {
                // y is the band centre measured from the top; the channel label sits just above it
                // and the distance label just below it.
                const double y = ph - ((i - m_primoCanale) * bl + bl / 2);
                if (channelLabel) {
                    WidgetGeometry g(channelLabel);
                    g.setTop(pt + clamp(y - g.height(), g.height(), ph) - 1);
                    channelLabel->setVisible(true);
                }
                if (distanceLabel) {
                    WidgetGeometry g(distanceLabel);
                    g.setTop(pt + clamp(y, g.height(), ph) + 1);
                    distanceLabel->setVisible(true);
                }
            } else {
                if (channelLabel)
                    channelLabel->setVisible(false);
                if (distanceLabel)
                    distanceLabel->setVisible(false);
            }
            if (!show) {
                if (channelLabel)
                    channelLabel->setVisible(false);
                if (distanceLabel)
                    distanceLabel->setVisible(false);
            }
        }
        std::vector<QLabel *> group;
        // From the last channel down, so the list runs top to bottom on screen and the lower label
        // keeps its place.
        for (int i = n; i >= 1; --i)
            for (QLabel *l : {labelAt(m_etichetteCanale, i), labelAt(m_etichetteDistanza, i)})
                if (labelShown(l))
                    group.push_back(l);
        eliminaSovrapposizioniEtichette(group, false);
    }

    // Time labels at the tenths of the recording (a step of at least one sample;
    // positions beyond the eleventh have no label).
    const int64_t step = std::max<int64_t>(1, Vb::round(total / 10.0));
    const double axis = m_canaliSuAsseX ? ph : pw;
    size_t k = 0;
    // s runs up to total inclusive, so 11 ticks cover the recording; label k stands at k times the
    // step.
    for (int64_t s = 0; s <= total && k < m_etichetteTempo.size(); s += step, ++k) {
        QLabel *label = m_etichetteTempo[k];
        if (!label)
            continue;
        WidgetGeometry g(label);
        const double size = m_canaliSuAsseX ? g.height() : g.width();
        bool visible = true;
        double pos = 0;
        if (m_pointZoom2 != -1) {
            const int64_t span = static_cast<int64_t>(m_pointZoom2) - m_pointZoom1;
            // In a window, only ticks from zoom1 to zoom2 - 1 are placed; the others are hidden.
            if (s > static_cast<int64_t>(m_pointZoom2) - 1 || s < m_pointZoom1 || span <= 0)
                visible = false;
            else
                pos = axis * static_cast<double>(s - m_pointZoom1) / static_cast<double>(span) - size / 2;
        } else {
            // Each label is centred on its tick.
            pos = total != 0 ? axis * static_cast<double>(s) / total - size / 2 : -size / 2;
        }
        if (visible) {
            pos = clamp(pos, size, axis);
            if (m_canaliSuAsseX)
                g.setTop(pt + pos);
            else
                g.setLeft(pl + pos);
        }
        // A label shows only when it lies in the window and labels are on.
        label->setVisible(visible && show);
    }
    std::vector<QLabel *> times;
    for (const QPointer<QLabel> &l : m_etichetteTempo)
        if (labelShown(l))
            times.push_back(l);
    // Time labels lie along X when channels are on Y, so the direction flips.
    eliminaSovrapposizioniEtichette(times, !m_canaliSuAsseX);
}

void ClassGraficaOrvano::eliminaSovrapposizioniEtichette(const std::vector<QLabel *> &etichette,
                                                         bool orizzontale) {
    // The later label keeps its place: walking back from it, every earlier label
    // that reaches into it is hidden, up to the first one that does not.
    for (size_t j = etichette.size(); j >= 2; --j) {
        const QLabel *later = etichette[j - 1];
        if (!labelShown(later))
            continue;
        const WidgetGeometry lg(const_cast<QLabel *>(later));
        const float start = static_cast<float>(orizzontale ? lg.left() : lg.top());
        for (size_t m = j - 1; m >= 1; --m) {
            QLabel *earlier = etichette[m - 1];
            const WidgetGeometry eg(earlier);
            const float end = orizzontale ? static_cast<float>(eg.left()) + static_cast<float>(eg.width())
                                          : static_cast<float>(eg.top()) + static_cast<float>(eg.height());
            if (!(end > start))
                break;
            earlier->setVisible(false);
        }
    }
}

// ---- Picks ------------------------------------------------------------------------------------

void ClassGraficaOrvano::disegnaPrimoArrivo(int canale) {
    if (!m_fileOrvano || !m_picture || canale < 0 || static_cast<size_t>(canale) >= m_lineePrimoArrivo.size())
        return;
    OverlayLine *line = m_lineePrimoArrivo[static_cast<size_t>(canale)];
    if (!line)
        return;
    // Pick view off, or no channels shown, hides the line; the latter also keeps the band size
    // below from dividing by 0.
    if (m_visualizzaPrimoArrivo != 1 || m_canaliVisualizzati == 0) {
        line->setVisible(false);
        return;
    }
    const int32_t p = pickOf(canale);
    const double w = m_picture->scaleWidth(), h = m_picture->scaleHeight();
    const int32_t n = sampleCount();
    const double axis = m_canaliSuAsseX ? h : w;
    // A one-sample recording or window puts the pick at the start of the axis.
    double denominator;
    double offset;
    if (m_pointZoom2 == -1) {
        // Over n - 1, so the last sample reaches the end of the axis: 1001 samples on a 1000-unit
        // axis put pick 500 at 500.
        denominator = static_cast<double>(n) - 1;
        offset = p;
    } else {
        denominator = static_cast<double>(m_pointZoom2) - m_pointZoom1 - 1;
        offset = static_cast<double>(p) - m_pointZoom1;
    }
    const float q = denominator != 0 ? static_cast<float>(axis * offset / denominator) : 0.0f;
    const double band = m_canaliSuAsseX ? w / m_canaliVisualizzati : h / m_canaliVisualizzati;
    // The line leaves 15% of the band at each end: a band of 100 gives a line from 15 to 85.
    const double mg = band / 10 * 1.5;
    const int rel = canale - m_primoCanale;
    // In a window, the pick shows only from zoom1 up to, but not including, zoom2.
    const bool inWindow = m_pointZoom2 == -1 || (p >= m_pointZoom1 && p < m_pointZoom2);
    if (inWindow) {
        if (m_canaliSuAsseX)
            placeLine(line, rel * band + mg, q, (rel + 1) * band - mg, q);
        else
            placeLine(line, q, h - rel * band - mg, q, h - (rel + 1) * band + mg);
        line->setVisible(true);
    } else {
        line->setVisible(false);
    }
    // Slot 0 follows the selected channel's line, copying its ends and its visibility.
    OverlayLine *highlight = m_lineePrimoArrivo[0];
    if (highlight && canale == m_selectedPoint) {
        placeLine(highlight, line->x1(), line->y1(), line->x2(), line->y2());
        highlight->setVisible(line->isVisible());
    }
}

// ---- Interaction ------------------------------------------------------------------------------

int32_t ClassGraficaOrvano::calcolaCampione(double x, double y) const {
    if (!m_picture || !m_fileOrvano)
        return 0;
    int64_t span, s0;
    if (m_pointZoom2 == -1) {
        span = sampleCount();
        s0 = 0;
    } else {
        span = static_cast<int64_t>(m_pointZoom2) - m_pointZoom1;
        s0 = m_pointZoom1;
    }
    const double along = m_canaliSuAsseX ? y : x;
    const double length = m_canaliSuAsseX ? m_picture->scaleHeight() : m_picture->scaleWidth();
    if (length == 0)
        return toLong(s0);
    // Traced: width 800, whole recording of 1000 samples, x 400 gives sample 500. In a window the
    // result is offset by zoom1.
    return toLong(floorToInt(along * static_cast<double>(span) / length) + s0);
}

double ClassGraficaOrvano::calcolaPunto(double x, double y) const {
    if (!m_picture)
        return 0;
    const double length = m_canaliSuAsseX ? m_picture->scaleHeight() : m_picture->scaleWidth();
    if (length == 0)
        return 0;
    // The fraction of the time axis under the point, 0 at the start and 1 at the end.
    return (m_canaliSuAsseX ? y : x) / length;
}

float ClassGraficaOrvano::posizioneFreccia(double x, double y, double aw, double ah) const {
    if (!m_picture)
        return 0;
    // The arrow is centred on the mouse along the edge, then pulled inside the picture; the clamp
    // to 0 comes last.
    const double w = m_picture->scaleWidth(), h = m_picture->scaleHeight();
    double v;
    if (m_canaliSuAsseX) {
        v = y - ah / 2;
        if (v + ah > h)
            v = h - ah;
    } else {
        v = x - aw / 2;
        if (v + aw > w)
            v = w - aw;
    }
    if (v < 0)
        v = 0;
    return static_cast<float>(v);
}

void ClassGraficaOrvano::redrawByInternal() {
    disegna();
    // The signal lets the owner tell redraws started here from its own.
    emit pictureRedrawnByInternal();
}

void ClassGraficaOrvano::lPicture_MouseDown(int button, int shift, double x, double y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    m_ultimoX = fx;
    m_ultimoY = fy;
    int canale = 0;
    double puntoPicking = 0, puntoOffset = 0;
    int32_t puntoZoom = 0;
    // The left button works through three states: nothing chosen sets the first point; a first
    // point followed by a later sample closes the window and redraws, while an earlier or equal
    // one cancels; an open window is cleared and the whole recording redrawn.
    if (button == 1) {
        if (m_pointZoom2 == -1 && m_pointZoom1 == -1) {
            setPointZoom1(calcolaCampione(fx, fy));
        } else if (m_pointZoom2 == -1) {
            // While a zoom is in progress the picture shows the whole recording.
            const int32_t s = calcolaCampione(fx, fy);
            if (s > m_pointZoom1) {
                setPointZoom2(s);
                redrawByInternal();
            } else {
                setPointZoom1(-1);
                // Set directly rather than through setPointZoom2, which would widen the window; no
                // redraw is needed since the whole recording is still shown.
                m_pointZoom2 = -1;
            }
        } else {
            setPointZoom1(-1);
            m_pointZoom2 = -1;
            redrawByInternal();
        }
    } else if (button == 2 && m_picture) {
        canale = channelAt(m_picture, fx, fy);
        puntoPicking = calcolaPunto(fx, fy);
        const int cv = m_canaliVisualizzati;
        if (cv != 0) {
            // The amplitude under the point, 0 on the band's centre line and
            // +-r/2 on its edges, growing right (channels along X) or up.
            const double r = rangeForReading(canale);
            const int rel = canale - m_primoCanale;
            if (m_canaliSuAsseX) {
                const double bw = m_picture->scaleWidth() / cv;
                // Traced: band 100, first shown channel, x 75, range 1000 gives (75 - 0 - 50) *
                // 1000 / 100 = 250.
                puntoOffset = (fx - rel * bw - bw / 2) * r / bw;
            } else {
                const double h = m_picture->scaleHeight();
                const double bh = h / cv;
                puntoOffset = (h - fy - rel * bh - bh / 2) * r / bh;
            }
        }
        puntoZoom = calcolaCampione(fx, fy);
        if (m_fileOrvano && canale >= std::numeric_limits<int16_t>::min() &&
            canale <= std::numeric_limits<int16_t>::max())
            puntoOffset = m_fileOrvano->ValoreMedio(static_cast<int16_t>(canale)) + puntoOffset;
        // Adds the channel mean to give a raw value, then floors it to tenths: 312.57 gives 312.5,
        // and -0.04 gives -0.1.
        puntoOffset = std::floor(puntoOffset * 10) / 10;
    }
    emit pictureMouseDown(button, shift, fx, fy, canale, puntoPicking, puntoZoom, puntoOffset);
}

void ClassGraficaOrvano::placeArrow(ImageControl *arrow, bool nearEdge, bool possible,
                                    std::optional<double> left, std::optional<double> top, double mouseX,
                                    double mouseY) {
    // Away from the edge the arrow hides; near it but with no scrolling possible, the arrow keeps
    // its state; otherwise a given left fixes x with the along position as top, and a given top
    // does the reverse.
    if (!arrow)
        return;
    if (!nearEdge) {
        arrow->setVisible(false);
        return;
    }
    if (!possible)
        return;
    const double along = posizioneFreccia(mouseX, mouseY, arrow->imageWidth(), arrow->imageHeight());
    if (left) {
        arrow->setLeft(*left);
        arrow->setTop(along);
    } else {
        arrow->setTop(*top);
        arrow->setLeft(along);
    }
    arrow->setVisible(true);
    arrow->raise();
}

void ClassGraficaOrvano::lPicture_MouseMove(int button, int shift, double x, double y) {
    if (!m_fileOrvano || !m_picture)
        return;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const double w = m_picture->scaleWidth(), h = m_picture->scaleHeight();
    // Moves on or outside the edge change nothing: no tooltip, no cursor, no arrows, no signal.
    if (!(fx > 0 && fx < w && fy > 0 && fy < h))
        return;
    const int canale = calcChannelNumber(m_picture, fx, fy);
    double t = calcolaPunto(fx, fy);
    if (m_pointZoom2 == -1)
        t = t * sampleCount();
    else
        t = t * (static_cast<double>(m_pointZoom2) - m_pointZoom1) + m_pointZoom1;
    const int32_t sps = m_fileOrvano->sps();
    // Traced: 2000 samples, whole recording, fraction 0.5 gives sample 1000, which at 1000 sps
    // gives 1. A rate of 0 shows 0.
    t = sps != 0 ? t / sps : 0.0;
    m_picture->setToolTip(ModuleStrings::getStringOfTime(m_lingua, true, t, 0));
    if (m_puntatoreIniziale)
        m_picture->setCursor(*m_puntatoreIniziale);
    else
        m_picture->unsetCursor();

    const int n = channelCount(), cv = m_canaliVisualizzati, p = m_primoCanale;
    // Arrows apply only when not all channels are shown: backward when the first shown channel is
    // above 1, forward when a channel past the last shown one exists.
    const bool scrollable = cv != n;
    const bool backward = scrollable && p >= 2;
    const bool forward = scrollable && n >= p + cv;
    if (m_canaliSuAsseX) {
        // An arrow appears within 20 units of its edge.
        placeArrow(m_frecciaSinistra, fx < 20, backward, 0.0, std::nullopt, fx, fy);
        if (m_frecciaDestra)
            placeArrow(m_frecciaDestra, fx > w - 20, forward, w - m_frecciaDestra->imageWidth(), std::nullopt,
                       fx, fy);
    } else {
        if (m_frecciaGiu)
            placeArrow(m_frecciaGiu, fy > h - 20, backward, std::nullopt, h - m_frecciaGiu->imageHeight(), fx,
                       fy);
        // With channels on Y, higher channels lie upward, so the up arrow moves forward and the
        // down arrow backward.
        placeArrow(m_frecciaSu, fy < 20, forward, std::nullopt, 0.0, fx, fy);
    }
    emit pictureMouseMove(button, shift, fx, fy, canale);
}

void ClassGraficaOrvano::lPicture_Resize() {
    if (m_fileOrvano)
        disegna();
}

void ClassGraficaOrvano::frecciaSu_Click() {
    // Each arrow moves the view by one channel and redraws.
    ++m_primoCanale;
    redrawByInternal();
}

void ClassGraficaOrvano::frecciaDestra_Click() {
    ++m_primoCanale;
    redrawByInternal();
}

void ClassGraficaOrvano::frecciaGiu_Click() {
    --m_primoCanale;
    redrawByInternal();
}

void ClassGraficaOrvano::frecciaSinistra_Click() {
    --m_primoCanale;
    redrawByInternal();
}

void ClassGraficaOrvano::tastoLeft(int step) {
    // Traced: selected 3, step 5 gives -2, raised to channel 1; if that is before the view, the
    // view moves back by the step, not below 1.
    int s = m_selectedPoint - step;
    if (s <= 0)
        s = 1;
    if (s < m_primoCanale) {
        m_primoCanale -= step;
        if (m_primoCanale <= 0)
            m_primoCanale = 1;
        redrawByInternal();
    }
    setSelectedPoint(s);
}

void ClassGraficaOrvano::tastoRight(int step) {
    if (!m_fileOrvano)
        return;
    const int n = channelCount();
    // Traced: 24 channels, 10 shown from 10, step 10, selected 19: s is 24, past the view, so the
    // first shown channel becomes 20, then is pulled back to 15 so that channel 24 is the last
    // shown.
    int s = m_selectedPoint + step;
    if (s > n)
        s = n;
    if (s >= m_primoCanale + m_canaliVisualizzati) {
        m_primoCanale += step;
        if (n < m_primoCanale + m_canaliVisualizzati - 1)
            m_primoCanale = n - m_canaliVisualizzati + 1;
        redrawByInternal();
    }
    setSelectedPoint(s);
}

void ClassGraficaOrvano::tastoUp(bool editable, int32_t k) {
    if (!editable)
        return;
    // Moves the pick one sample earlier, never before sample 0 or before zoom1.
    if ((m_pointZoom2 == -1 && k > 0) || (m_pointZoom2 != -1 && k > m_pointZoom1))
        setPick(k - 1);
}

void ClassGraficaOrvano::tastoDown(bool editable, int32_t k) {
    if (!editable || !m_fileOrvano)
        return;
    const int64_t e = m_pointZoom2 == -1 ? sampleCount() : m_pointZoom2;
    // Moves the pick one sample later, never past the last sample of the recording or window.
    if (k < e - 1)
        setPick(k + 1);
}

void ClassGraficaOrvano::lPicture_KeyDown(int keyCode, int shift) {
    if (!m_fileOrvano)
        return;
    // Samples per millisecond, floored: 4000 sps gives 4, and below 1000 sps it is 0.
    const int32_t pageStep = static_cast<int32_t>(floorToInt(m_fileOrvano->sps() / 1000.0));
    // With bit 2 of shift set, a channel step is a whole screen of channels.
    const int channelStep = (shift & 2) ? m_canaliVisualizzati : 1;
    const int32_t k = pickOf(m_selectedPoint);
    const int32_t n = sampleCount();
    const bool zoomed = m_pointZoom2 != -1;
    const int64_t a = zoomed ? m_pointZoom1 : 0;
    const int64_t b = zoomed ? m_pointZoom2 : static_cast<int64_t>(n) - 1;
    // Pick keys act only with the pick view on, the selected channel shown, and its pick within
    // the recording or window.
    const bool editable = m_visualizzaPrimoArrivo == 1 && isShown(m_selectedPoint) && a <= k && k <= b;
    const int64_t last = zoomed ? static_cast<int64_t>(m_pointZoom2) - 1 : static_cast<int64_t>(n) - 1;
    // The arrow keys swap roles with the axis: with channels on Y, Left and Right move the pick
    // and Up and Down change channel. Home, End, Page Up and Page Down act only with channels on
    // X.
    switch (keyCode) {
    case 37: // Left
        m_canaliSuAsseX ? tastoLeft(channelStep) : tastoUp(editable, k);
        break;
    case 39: // Right
        m_canaliSuAsseX ? tastoRight(channelStep) : tastoDown(editable, k);
        break;
    case 38: // Up
        m_canaliSuAsseX ? tastoUp(editable, k) : tastoRight(channelStep);
        break;
    case 40: // Down
        m_canaliSuAsseX ? tastoDown(editable, k) : tastoLeft(channelStep);
        break;
    case 36: // Home
        if (m_canaliSuAsseX && editable)
            setPick(zoomed ? m_pointZoom1 : 0);
        break;
    case 35: // End
        if (m_canaliSuAsseX && editable)
            setPick(toLong(last));
        break;
    case 33: // Page Up: a millisecond earlier
        if (m_canaliSuAsseX && editable && ((!zoomed && k > 0) || (zoomed && k > m_pointZoom1)))
            setPick(toLong(std::max<int64_t>(static_cast<int64_t>(k) - pageStep, a)));
        break;
    case 34: // Page Down: a millisecond later
        if (m_canaliSuAsseX && editable && k < last)
            setPick(toLong(std::min<int64_t>(static_cast<int64_t>(k) + pageStep, last)));
        break;
    default:
        break;
    }
    // Sent after every key, handled or not.
    emit aggiornaCanale();
}
