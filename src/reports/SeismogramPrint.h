#pragma once
// The print command of the seismogram viewer, from the printer check to the
// printed page: with no installed printer it says printing is not available;
// otherwise the printer dialog (Cancel ends it here), then the survey-data
// dialog with the recording's note (Ok or Cancel, the printout goes on), then
// the print page on the chosen printer. The recording is not changed: the note
// edited in the dialog goes to the page only.
//
// A viewer hosted in the seismogram workspace hands in setModale: the
// workspace's hold on the focus is switched off while each dialog is open and
// back on after it. A stand-alone viewer hands in none.

#include <functional>

class ClassGraficaOrvano;
class QWidget;

namespace SeismogramPrint {

// renderer: the viewer's renderer (its recording is printed); measure: what the
// viewer's distance labels show (0 X, 1 Y, 2 Z, 3 distance from the shot).
void printSeismogram(QWidget *owner, ClassGraficaOrvano *renderer, int measure, int language,
                     const std::function<void(bool)> &setModale);

} // namespace SeismogramPrint
