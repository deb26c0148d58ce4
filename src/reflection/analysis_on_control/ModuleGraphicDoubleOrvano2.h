#pragma once
// Opening the reflection processing window on seismogram panels, for the two
// places that open the processing window: the reflection survey's "Open"
// (modeless, the survey window disabled until it closes; the window keeps the
// gather) and the viewer's processing command (modal).

#include <memory>

class ClassFileOrvano;
class ClassOrvanoGraphic;
class FormGraphicDoubleOrvano2;
class QWidget;

namespace ModuleGraphicDoubleOrvano2 {

// A new report object, then the window on the gather, shown without an owner
// and without waiting; the sender stays disabled while it is open. Returns the
// window (deleted when closed).
FormGraphicDoubleOrvano2 *openFromSurvey(QWidget *sender, std::unique_ptr<ClassFileOrvano> gather,
                                         ClassOrvanoGraphic &view, int language);
// A new report object, then the window shown modally on the recording and the
// view; returns when it has closed.
void openFromViewer(QWidget *sender, ClassFileOrvano &recording, ClassOrvanoGraphic &view, int language);

} // namespace ModuleGraphicDoubleOrvano2
