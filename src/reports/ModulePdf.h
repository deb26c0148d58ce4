#pragma once
// The PDF reports of the velocity analyses: the reflection (PLOV) report of six
// pages and the single-recording (ZUL) report of three, A4 landscape, built
// only from images. Every block of a page is drawn on the report canvas (a
// hidden picture box of the header dialog, in millimetres, "Times New Roman")
// and placed on the page at a box in millimetres: the header band at 20..30 mm,
// the body at 30..180 mm, the footer band at 180..190 mm, 20 mm margins left
// and right.
//
// The canvas draws at a fixed print density (canvasDpi), whatever the screen,
// and blocks go to the writer straight from memory. Only the footer goes
// through "tmp1.png" in the program folder (bitmap data, whatever the name
// says), which keeps the footer after a report.
//
// The builders read the program's current report (CurrentReport). They check
// what they need first: a missing recording, view, chart or table, or any
// failure while building or writing, shows the central error box and gives
// false; the PDF then is not written (an old file of that name stays as it
// was). A missing spectrum, photo or NMO pick is data: those blocks stay empty.

#include "ClassReport.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

class ClassFileOrvano;
class ClassOrvanoGraphic;
class PdfWriter;
class PictureBox;
class QLabel;

namespace ModulePdf {

constexpr double canvasDpi = 200.0;

// ---- The writer ----------------------------------------------------------------------

// Makes the PDF writer; nullptr when it cannot be created.
using PdfWriterFactory = std::function<std::unique_ptr<PdfWriter>()>;
// Replaces the factory (tests); an empty one restores the program's own.
void setPdfWriterFactory(PdfWriterFactory factory);
// Whether a writer can be created; never shows anything.
bool isRegisteredDll();

double getTwipFromMm(double mm);
double getMmFromTwip(double twips);

// ---- The reports ---------------------------------------------------------------------

// picture: the report canvas; image: the photo holder (its stretch setting is
// given back at the end; may be null); language 0 English, 1 Italian. True
// when the PDF was written to path.
bool createPLOVReport(const QString &path, PictureBox *picture, QLabel *image, int16_t language);
bool createZULReport(const QString &path, PictureBox *picture, QLabel *image, int16_t language);

// The full name of the block image file.
QString temporaryImageFile();

// ---- Drawing helpers (the canvas in millimetres) ---------------------------------------

// The canvas's print density, white background, "Times New Roman", millimetres.
void prepareCanvas(PictureBox *picture);
void setPictureDimensions(double width, double height, PictureBox *picture);
void setFont(PictureBox *picture, int16_t size, bool bold, bool italic);
// The label in italic at x, then the value 1 mm after it, both centred on y.
void drawTextLabelValue(double x, double y, const QString &label, const QString &value, PictureBox *picture);
// The text word-wrapped to the width, one line every lineHeight from y; a word
// wider than the width is broken at a character boundary. Lines go down to
// `bottom` (the line that would pass it is not printed): what did not fit is
// given back, from its first word not printed, for the caller to continue;
// empty text when everything was printed.
QString drawTextBox(const QString &text, PictureBox *picture, double x, double width, double y,
                    double lineHeight, double bottom = std::numeric_limits<double>::infinity());
// Resizes and clears the canvas and draws the table ruled, each text centred in
// its cell; rows are at most 15 mm high. An empty table is run-time error 9.
void drawGrid(double width, double height, const TextTable &table, PictureBox *picture);
// The table of channels and shots with their coordinates: a heading row, then
// one row per channel (channel, X, Y, Z, shot, X, Y, Z). A CMP gather gives
// every trace its own shot; another recording has its one shot on row 1.
TextTable geometryTable(const ClassFileOrvano &recording, int16_t language);
// That table, drawn with drawGrid.
void drawTableOfGeometry(const ClassFileOrvano &recording, double width, double height, PictureBox *picture,
                         int16_t language);
// The geometry strip: receivers above a scale bar, shots below it. The scale
// runs along the bar, 5 mm in from both edges, so that the symbols at its ends
// are drawn whole.
void drawGeometryOfCmp(const ClassFileOrvano &recording, double width, double height, PictureBox *picture);
// Resizes the canvas and draws the seismogram through the view.
void drawWaveform(const ClassFileOrvano &recording, const ClassOrvanoGraphic &view, double width,
                  double height, PictureBox *picture);
// The moveout curve of each pick over the seismogram the view drew.
void drawNmoOnWaveform(const ClassFileOrvano &recording, const ClassOrvanoGraphic &view, PictureBox *picture,
                       const NmoList &nmos);
// The picks, their stacking-velocity line and the staircase of interval
// velocities over a velocity spectrum.
void drawNmoOnSpectrum(const NmoList &nmos, const ClassFileOrvano &recording, const ClassOrvanoGraphic &view,
                       PictureBox *picture, double lowestVelocity, double highestVelocity);

} // namespace ModulePdf
