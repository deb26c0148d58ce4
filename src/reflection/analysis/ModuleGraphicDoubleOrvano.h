#pragma once
// Opening the reflection processing window from the windows below it: the
// viewer's "Show elaboration window" and the reflection survey's "Open" reach
// it through their hook tables, which the program fills with these.

class ClassFileOrvano;
class ClassVelocitySpectraParameters;
class ClassOrvanoGraphic;
class QWidget;

namespace ModuleGraphicDoubleOrvano {

// A new report object, then the window shown modally over the owner on the
// recording and view model; returns when the window has closed.
void openAnalysisWindow(QWidget *owner, ClassFileOrvano &recording, ClassOrvanoGraphic &view,
                        int measureToShow, int language);

// The velocity-spectrum set-up shown modally on the settings; true when the
// user applied valid values (the object then holds them), false with the
// object untouched.
bool openFrmVelocitySpectraSetup(ClassVelocitySpectraParameters &velocitySpectraSetup, int language,
                                 QWidget *owner = nullptr);

} // namespace ModuleGraphicDoubleOrvano
