#pragma once
// The survey data of printouts, "printerheader.ini" in the program folder: the
// seven values that head a printed seismogram (company, operator, customer,
// place, coordinates, instrument, offset), kept from one printout to the next.
// The survey-data dialog writes the file; the dialog and the print page read it.
//
// The file is Windows-1252 text, one "key=value" line each, CR LF after every
// line. Values are stored exactly as typed: no trimming, quoting or escaping;
// a character the code page lacks is stored as "?".

#include <QString>
#include <cstdint>

namespace SurveyDataFile {

struct SurveyData {
    QString company;      // "Company name"
    QString operatorName; // "Operator name"
    QString customer;     // "Customer name"
    QString place;        // "Place of survey"
    QString coordinates;  // "Coordinates of place"
    QString instrument;   // "Instrument name-model"
    QString offset;       // "Offset"
    bool operator==(const SurveyData &) const = default;
};

QString fileName();
// The file's full name in the program folder.
QString filePath();

// The value of one key in a file text: lines end at CR LF; a line's key is the
// text before its first "=", its value all after it; lines without "=" are
// skipped; the first line with exactly that key (case-sensitive) wins; a key
// no line has reads as empty.
QString valueOf(const QString &fileText, const QString &key);
SurveyData parse(const QString &fileText);
// The seven lines in their fixed order, each ended by CR LF.
QString toText(const SurveyData &data);

// Reads the file of the program folder; false (and empty values) when there is
// none or it cannot be read.
bool load(SurveyData &data);
// Writes the file whole through a temporary file; a failure leaves the old file
// as it was, says which file could not be written (in the language) and gives
// false.
bool save(const SurveyData &data, int language);

} // namespace SurveyDataFile
