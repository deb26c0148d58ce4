#pragma once
// What the report header dialogs do, without their widgets: the header file of
// the work folder, the proposed PDF name, and the road from Continue to the
// opened PDF. One kind per report: the PLOV report keeps "PLOVReport.ini" and
// builds with createPLOVReport, the ZUL report "ZULReport.ini" and
// createZULReport.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

class ClassReport;
class PictureBox;
class QLabel;

namespace ReportHeader {

enum class Kind { Plov, Zul };

QString headerFileName(Kind kind);
// The header file's full name in the work folder.
QString headerFilePath(Kind kind, const QString &workFolder);

// Fills the report's header texts from the header file; a missing or empty
// file leaves the report as it is.
void load(Kind kind, const QString &workFolder, ClassReport &report);
// Writes the header file whole (a temporary file renamed over it). A failure
// says which file could not be written, in the language, and gives false.
bool save(Kind kind, const QString &workFolder, const ClassReport &report, int16_t language);

// Customer, place and "YYYY-MM-DD_HH-MM-SS.pdf", separated by single blanks,
// an empty part bringing no blank. In the customer and the place every
// character a file name cannot hold (/ \ : * ? " < > | and control
// characters) becomes "_".
QString proposedPdfName(const ClassReport &report, const QDateTime &moment);

// Builds the report of the kind into path; true when written.
bool build(Kind kind, const QString &path, PictureBox *canvas, QLabel *photoHolder, int16_t language);

// Opens a finished PDF with the program the desktop associates with it; false
// when the system has no such program or could not start it. Tests replace
// it; an empty function restores the desktop's.
void setPdfOpener(std::function<bool(const QString &path)> opener);
bool openPdf(const QString &path);
// Whether the desktop has a program for PDF files. Off Windows and macOS the
// freedesktop tools decide: without xdg-open, or without a default handler of
// application/pdf, nothing would open.
bool systemCanOpenPdf();
// The message shown when a written PDF could not be opened: where it is.
QString notOpenedText(const QString &path, int16_t language);

} // namespace ReportHeader
