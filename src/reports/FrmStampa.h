#pragma once
// The print page of a seismogram: one portrait page of about A4 holding a
// header table (the survey data of "printerheader.ini", the recording's date,
// time, file name, sampling period and length, the note of the printout) above
// the seismogram, drawn by a renderer of its own with the viewer's view
// settings, its channel, distance and time labels and its first-arrival lines.
//
// The page copies the viewer's recording (header and samples) into a recording
// of its own; the viewer's recording and renderer are only read, while the page
// composes. It is never shown: printForm composes it (once) and prints the page
// block at its physical size, centred on the printer's printable area, scaled
// down to fit instead of being cut when that area is smaller.

#include <QRectF>
#include <QWidget>
#include <memory>
#include <vector>

class ClassFileOrvano;
class ClassGraficaOrvano;
class OverlayLine;
class PictureBox;
class QLabel;
class QPrinter;

class FrmStampa : public QWidget {
    Q_OBJECT
public:
    explicit FrmStampa(QWidget *parent = nullptr);
    ~FrmStampa() override;

    // language 0 English, 1 Italian.
    void initialize(int language);
    // What the distance labels show: 0 X, 1 Y, 2 Z, 3 distance from the shot;
    // anything else leaves them empty.
    void setMeasureToPrint(int measure) { m_measureToPrint = measure; }

    // The viewer's renderer (its recording is the one printed).
    ClassGraficaOrvano *GraficaOrvano = nullptr;
    QString note;
    // The printer chosen in the printer dialog; printForm prints on it.
    QPrinter *selectedPrinter = nullptr;

    // Composes the page (once): the print copy, its drawing, labels, pick lines
    // and header. Needs GraficaOrvano with a recording.
    void compose();
    bool isComposed() const { return m_composed; }
    // Fills the header's value labels from the survey-data file and the print copy.
    void aggiornaIntestazione();
    // Where the page block goes on a printable area (device pixels at `dpi`):
    // its physical size, centred; scaled down to fit when the area is smaller.
    static QRectF blockPlacement(const QRectF &printableArea, double dpi);
    // Composes and prints the page on selectedPrinter, as one page. A printer
    // that cannot be used raises a run-time error.
    void printForm();
    // The page block as the screen would show it (96 dots per inch).
    QImage blockImage();

    // ---- Controls, by their names ---------------------------------------------------
    QWidget *pctWindow;
    PictureBox *Picture1;
    QLabel *LblDitta, *LblOperatore, *lblCliente, *lblStrumento, *lblData, *lblOra, *lblLuogo, *lblNomefile,
        *lblCoordinate, *lblPeriodo, *lblTemporegistrazione, *lblOffset, *lblNote;
    // Box labels, in the order of the header table.
    std::vector<QLabel *> boxLabels;
    // Element 0 is the hidden template; 1..n one per channel.
    std::vector<QLabel *> LblCanale, LblDistanza;
    std::vector<QLabel *> LblTempo; // 0..10
    std::vector<std::unique_ptr<OverlayLine>> lneStampa;
    // The print copy and its renderer, for tests (null before composing).
    ClassFileOrvano *printRecording() const { return m_file.get(); }
    ClassGraficaOrvano *printRenderer() const { return m_renderer.get(); }

public slots:
    void lGraficaOrvano_creaOggetti();

private:
    void SetLingua();
    void inizializzaLabel();
    void placeLabelColumn();
    void drawPickLines();

    int m_language = 0;
    int m_measureToPrint = 0;
    bool m_composed = false;
    std::unique_ptr<ClassFileOrvano> m_file;
    std::unique_ptr<ClassGraficaOrvano> m_renderer;
    struct Caption {
        QLabel *label;
        const char *english, *italian;
    };
    std::vector<Caption> m_captions;
};
