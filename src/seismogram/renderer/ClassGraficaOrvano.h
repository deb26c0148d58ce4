#pragma once
// The first-generation seismogram renderer: one object draws one recording on
// one picture box of its host window and keeps the view state of that drawing.
//
// What it draws and places:
//  - on the picture's image: the dotted grid (zero line of every shown channel,
//    time lines at tenths of the recording), then one wiggle trace per shown
//    channel and trace (two traces per channel for an overlapped recording, read
//    interleaved: trace k of step i at index 2i + k - 1), optionally with a comb
//    fill of the positive or negative half-waves;
//  - host controls that lie above the image: the pick lines (one per channel
//    plus the highlight line 0 of the selected channel), the zoom line, the
//    cursor shape over the selected channel and the four scroll arrows;
//  - host label controls beside the picture (channel, distance and time labels),
//    in the units of the labels' container (twips), hiding the ones that overlap.
//    The labels must be siblings of the picture (same parent widget); the
//    renderer moves them along one axis only and never writes their text.
//
// Geometry. cv = canaliVisualizzati bands, the first shown channel p =
// primoCanale. Channels along X: vertical bands W / cv wide from the left, time
// running down; channels along Y: horizontal bands H / cv high with the first
// shown channel at the bottom, time running right. The time window is the whole
// recording (samples 0 to N - 1) or, when pointZoom2 is not -1, the samples
// pointZoom1 to pointZoom2 - 1: this window ends before pointZoom2.
//
// Driving. The renderer follows its bound recording: disegna() asks the
// recording to raise its disegna signal and the draw cycle runs in the handler;
// then the recording raises primoArrivo for every channel and the picks are
// placed. A new channel count (impostaNumeroCanali) re-creates the per-channel
// state and raises creaOggetti, to which hosts answer by handing in their
// per-channel labels and lines. The usual host sequence is:
//   1. create it, initializeGlobalParameters(display settings), setLingua;
//   2. initGraphicControls (or setPictureFormaDOnda alone), setShpCursore;
//   3. setFileOrvano(new empty recording), then let the recording read its file;
//   4. setPrimoCanale, setCanaliVisualizzati (at least 1), setSelectedPoint,
//      optionally the time window, then disegna().
// From then on the picture's keys and mouse change selection, picks and time
// zoom by themselves (see the signals), and a resize redraws.
//
// The host controls are those of the widgets library: OverlayLine (pick lines,
// zoom line) and OverlayShape (cursor) laid over the picture, ImageControl
// (scroll arrows) as children of the picture, and QLabel for the labels. The
// renderer holds them without owning them: the host keeps a line or shape alive
// while it is handed in (hand in none before deleting it); labels and arrows the
// host deletes are simply skipped.
//
// The renderer shows no messages: missing controls or recordings make an
// operation do nothing. Per-channel accessors used with a channel outside 0..n
// (n = the channel count last announced) raise run-time error 9.

#include "ClassString.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class ClassFileOrvano;
class PictureBox;
class ImageControl;
class OverlayLine;
class OverlayShape;
class QLabel;

class ClassGraficaOrvano : public QObject {
    Q_OBJECT
public:
    // The program-wide display settings of the main settings file that a
    // renderer starts from.
    struct GlobalParameters {
        int channelZoom = 1;         // "Draw": 1 "Trace maximum", 0 "Global maximum"
        int blackArea = 0;           // "Black area": 0 none, 1 positive fill, -1 negative fill
        int labelViewing = 0;        // "Show label": 0 or 1
        bool channelsOnXAxis = true; // "Canali su asse X"
        int cutMode = 1;             // "Cut mode": 0 or 1
        int pickViewing = 0;         // "Show pick": 0 or 1
    };

    explicit ClassGraficaOrvano(QObject *parent = nullptr);
    ~ClassGraficaOrvano() override;

    // ---- Display switches and the channel window ------------------------------
    // True: every band represents the largest of the per-channel ranges
    // ("Global maximum"); False: each channel its own range ("Trace maximum").
    bool BandaGlobale() const { return m_bandaGlobale; }
    void setBandaGlobale(bool on) { m_bandaGlobale = on; }
    // Fill of the traces: 0 none, 1 positive half-waves, -1 negative half-waves.
    int blackArea() const { return m_blackArea; }
    void setBlackArea(int mode) { m_blackArea = mode; }
    bool canaliSuAsseX() const { return m_canaliSuAsseX; }
    void setCanaliSuAsseX(bool on) { m_canaliSuAsseX = on; }
    // Number of channel bands; hosts set it to at least 1 before drawing.
    int canaliVisualizzati() const { return m_canaliVisualizzati; }
    void setCanaliVisualizzati(int n) { m_canaliVisualizzati = n; }
    // Clip mode: traces of a channel at a non-zero amplitude level stay within
    // 10 % to 90 % of their band.
    bool cutMode() const { return m_cutMode; }
    void setCutMode(bool on) { m_cutMode = on; }
    // Channel shown in the first band.
    int primoCanale() const { return m_primoCanale; }
    void setPrimoCanale(int channel) { m_primoCanale = channel; }
    // The host's shape that marks the selected channel, or none.
    OverlayShape *ShpCursore() const;
    void setShpCursore(OverlayShape *shape);
    // True: a draw request also draws the processed overlay.
    bool visualizzaElaborazione() const { return m_visualizzaElaborazione; }
    void setVisualizzaElaborazione(bool on) { m_visualizzaElaborazione = on; }
    bool visualizzazioneGriglia() const { return m_visualizzazioneGriglia; }
    void setVisualizzazioneGriglia(bool on) { m_visualizzazioneGriglia = on; }
    // Picks are shown only when this is exactly 1.
    int visualizzaPrimoArrivo() const { return m_visualizzaPrimoArrivo; }
    void setVisualizzaPrimoArrivo(int value) { m_visualizzaPrimoArrivo = value; }
    // Any value but 0 shows the label controls.
    int visualizzaEtichette() const { return m_visualizzaEtichette; }
    void setVisualizzaEtichette(int value) { m_visualizzaEtichette = value; }
    // Scroll arrows; a click on a shown arrow scrolls the channel window by one.
    ImageControl *frecciaSu() const;
    ImageControl *frecciaDestra() const;
    ImageControl *frecciaGiu() const;
    ImageControl *frecciaSinistra() const;
    void setFrecciaSu(ImageControl *arrow);
    void setFrecciaDestra(ImageControl *arrow);
    void setFrecciaGiu(ImageControl *arrow);
    void setFrecciaSinistra(ImageControl *arrow);

    // ---- Per-channel state (channels 1..n, entry 0 belongs to none) -----------
    // The amplitude range that the band of a channel represented in the last
    // draw cycle.
    double bandarappresentata(int indice) const;
    // Back colour given to the picture at the start of every draw cycle.
    void setWaveformBackColor(const QColor &color) { m_waveformBackColor = color; }
    QColor waveformBackColor() const { return m_waveformBackColor; }
    QColor channelColor(int channel) const;
    void setChannelColor(int channel, const QColor &color);
    // Amplitude-zoom level: level k divides the channel's range by 2^k at the next
    // draw cycle (positive levels enlarge the trace, negative ones shrink it).
    int cutZoom(int indice) const;
    void setCutZoom(int indice, int valore);
    void setEtichettaCanale(int indice, QLabel *label);
    void setEtichettaDistanza(int indice, QLabel *label);
    // Time labels 0..10.
    void setEtichettaTempo(int indice, QLabel *label);
    // Pick line of a channel; line 0 repeats the selected channel's line.
    void setLineaPrimoArrivo(int indice, OverlayLine *line);

    // ---- Bound objects ---------------------------------------------------------
    ClassFileOrvano *fileOrvano() const;
    // Binds a recording (and unbinds the previous one). Draws nothing and does
    // not size the per-channel state: that follows the recording's channel count.
    void setFileOrvano(ClassFileOrvano *recording);
    ClassFileOrvano *fileElaborato() const;
    // Binds a processed copy, drawn in white over the traces when it asks.
    void setFileElaborato(ClassFileOrvano *recording);
    // A channel number kept for the host; the renderer never reads it.
    int horizontalChannelSelected() const { return m_horizontalChannelSelected; }
    void setHorizontalChannelSelected(int channel) { m_horizontalChannelSelected = channel; }
    void setLineaZoom(OverlayLine *line);
    int lingua() const { return m_lingua; }
    void setLingua(int lingua);
    // The channel-error strip (the renderer never draws on it).
    void setPictureErrore(PictureBox *picture);
    // The picture to draw on; its keys, mouse and resizes are handled from then on.
    void setPictureFormaDOnda(PictureBox *picture);
    PictureBox *pictureFormaDOnda() const;
    // First sample of the time window, or the first click of a zoom; -1 none.
    // Setting it places the zoom line.
    int32_t pointZoom1() const { return m_pointZoom1; }
    void setPointZoom1(int32_t value);
    // End of the time window (the window ends before it); -1 none. Setting it
    // widens a window narrower than two sample steps, at its end while that stays
    // within the recording, else at its start. Set pointZoom1 first.
    int32_t pointZoom2() const { return m_pointZoom2; }
    void setPointZoom2(int32_t value);
    // The selected channel. Setting it shows its pick, places the cursor on it
    // and raises aggiornaCanale. No range check.
    int SelectedPoint() const { return m_selectedPoint; }
    void setSelectedPoint(int channel);
    QString versione() const { return QStringLiteral("classGraficaOrvano v.01.11 (23-04-2014)"); }

    // ---- Operations ------------------------------------------------------------
    // Draw request: the draw cycle, the picks, then the processed overlay when it
    // is shown. Nothing without a bound recording.
    void disegna();
    // Channel under the point of the last mouse-down on the picture; 0 without one.
    int prendiCanale() const;
    void initGraphicControls(PictureBox *waveformPicture, PictureBox *errorPicture, OverlayLine *zoomLine,
                             ImageControl *upArrow, ImageControl *rightArrow, ImageControl *downArrow,
                             ImageControl *leftArrow);
    void initializeGlobalParameters(const GlobalParameters &settings);
    // Channel under a point of any picture that runs along the channel axis
    // (the error strip); 0 unless the point lies strictly inside it.
    int calcChannelNumber(const PictureBox *picture, float coordinateX, float coordinateY) const;

public slots:
    // Handlers of the bound recording's signals.
    void lFileOrvano_disegna(qint16 numeroTracce);
    void lfileOrvano_impostaNumeroCanali();
    void lfileOrvano_primoArrivo(qint16 canale);
    void lFileElaborato_disegna(qint16 numeroTracce);

signals:
    // The selection or the selected channel's pick changed, or a key was pressed.
    void aggiornaCanale();
    // The channel count changed: hand in the per-channel labels and lines now.
    void creaOggetti();
    // At the end of every mouse-down on the picture. For the right button: the
    // channel under the point, its time fraction (0 at the start of the window,
    // 1 at its end), the sample under it and the amplitude under it truncated to
    // one decimal; all 0 for the other buttons.
    void pictureMouseDown(int Button, int Shift, float X, float Y, int canale, double puntoPicking,
                          qint32 puntoZoom, double puntoOffset);
    // On every mouse move strictly inside the picture while a recording is bound.
    void pictureMouseMove(int Button, int Shift, float X, float Y, int canale);
    // The renderer redrew by itself (arrow, channel scroll by key, zoom by mouse).
    void pictureRedrawnByInternal();

private slots:
    void lPicture_KeyDown(int keyCode, int shift);
    void lPicture_MouseDown(int button, int shift, double x, double y);
    void lPicture_MouseMove(int button, int shift, double x, double y);
    void lPicture_Resize();
    void frecciaSu_Click();
    void frecciaDestra_Click();
    void frecciaGiu_Click();
    void frecciaSinistra_Click();

private:
    struct Window {
        int32_t start; // first sample
        int32_t end;   // one past the last sample
    };

    int channelCount() const;
    int32_t sampleCount() const;
    Window timeWindow() const;
    bool isShown(int channel) const;
    int channelAt(const PictureBox *picture, float x, float y) const;
    void checkChannelIndex(int indice, size_t size, const char *procedure) const;
    // Grows the per-channel state to hold the recording's channels when a host
    // bound a recording that announced its count before (nothing is reset).
    void ensureChannelState(int n);
    double rangeForReading(int channel) const;
    int32_t pickOf(int channel) const;
    void setPick(int32_t sample);

    void placeZoomLine();
    void placeCursor(int channel);
    void hideArrows();
    void DisegnaTraccia(bool principale, int indiceTraccia, int numeroTracce);
    void drawChannel(int canale, bool principale, int numeroTracce, int indiceTraccia);
    void disegnaGriglia();
    void disegnaEtichette();
    static void eliminaSovrapposizioniEtichette(const std::vector<QLabel *> &etichette, bool orizzontale);
    void disegnaPrimoArrivo(int canale);

    int32_t calcolaCampione(double x, double y) const;
    double calcolaPunto(double x, double y) const;
    float posizioneFreccia(double x, double y, double aw, double ah) const;
    void tastoUp(bool editable, int32_t k);
    void tastoDown(bool editable, int32_t k);
    void tastoLeft(int step);
    void tastoRight(int step);
    void placeArrow(ImageControl *arrow, bool nearEdge, bool possible, std::optional<double> left,
                    std::optional<double> top, double mouseX, double mouseY);
    void connectArrow(QPointer<ImageControl> &slot, ImageControl *arrow,
                      void (ClassGraficaOrvano::*handler)());
    void redrawByInternal();

    // Public fields.
    bool m_bandaGlobale = false;
    int m_blackArea = 0;
    bool m_canaliSuAsseX = true;
    int m_canaliVisualizzati = 0;
    bool m_cutMode = true;
    int m_primoCanale = 1;
    OverlayShape *m_shpCursore = nullptr;
    bool m_visualizzaElaborazione = false;
    bool m_visualizzazioneGriglia = true;
    int m_visualizzaPrimoArrivo = 0;
    int m_visualizzaEtichette = 0;
    QPointer<ImageControl> m_frecciaSu, m_frecciaDestra, m_frecciaGiu, m_frecciaSinistra;

    // Private state.
    QPointer<ClassFileOrvano> m_fileOrvano;
    QPointer<ClassFileOrvano> m_fileElaborato;
    QPointer<PictureBox> m_picture;
    QPointer<PictureBox> m_errore;
    OverlayLine *m_lineaDiZoom = nullptr;
    std::vector<double> m_bande;
    std::vector<int> m_cutZooms;
    std::vector<QColor> m_channelColors;
    std::vector<QPointer<QLabel>> m_etichetteCanale;
    std::vector<QPointer<QLabel>> m_etichetteDistanza;
    std::array<QPointer<QLabel>, 11> m_etichetteTempo;
    std::vector<OverlayLine *> m_lineePrimoArrivo;
    int m_horizontalChannelSelected = 0;
    int m_lingua = 0;
    int32_t m_pointZoom1 = -1;
    int32_t m_pointZoom2 = -1;
    int m_selectedPoint = 1;
    QColor m_waveformBackColor;
    float m_ultimoX = 0, m_ultimoY = 0;
    std::optional<Qt::CursorShape> m_puntatoreIniziale;
    ClassString m_stringhe;
    // The vertices of the channel being drawn; kept to reuse its memory.
    std::vector<QPoint> m_points;
};
