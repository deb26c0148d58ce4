#pragma once
// Small helpers of the windows' controls: the Open dialog, the text-box
// conveniences (select all on entry, "," to "." in number boxes), and places
// given in twips.

#include "ClassText.h"

#include <QRect>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace ModuleControls {

// The Open dialog through the dialog service: a filter of description|pattern
// pairs ("Downhole (*.cdh)|*.cdh"); the chosen file must exist. Empty text
// when the user cancels.
QString openCommonDialogFile(const QString &title, const QString &filter, const QString &startFolder);
// A filter of description|pattern pairs as the dialogs take it: "Desc (*.a *.b);;...".
QString dialogFilter(const QString &filter);
// Wraps a text box (nothing when there is no collection).
void addTextboxToCollection(TextBoxCollection *collection, QLineEdit *textBox, bool doReplaceComma);
void addTextboxToCollection(TextBoxCollection *collection, QPlainTextEdit *textBox, bool doReplaceComma);
void selectTextOnTextBox(QLineEdit *textBox);
// Every "," becomes "."; the text is written back even without a comma.
void replaceCommaOnTextBox(QLineEdit *textBox);

// A control's place as the window designer gives it, in twips, as pixels (15 twips each).
QRect twipsRect(int left, int top, int width, int height);
// Places the control there and returns it.
template <typename Control>
Control *placeInTwips(Control *control, int left, int top, int width, int height) {
    static_cast<QWidget *>(control)->setGeometry(twipsRect(left, top, width, height));
    return control;
}

// The designed places were measured for a narrower font than the platform's:
// a label, check box, option box, button or frame title of the window whose
// caption does not fit its width first takes the free room beside it (not
// for controls placed by a layout), then gets a smaller font (never under 7
// points) instead of a cut text, and the whole caption as its tool tip when
// even that is too wide. A word-wrapped label too small for its text (a word
// wider than the label, or more lines than it is high) takes the room below
// it, then a smaller font. A combo box is fitted to its longest item beside
// its drop-down arrow the same way (the room on its right first, then on its
// left). Returns how many captions did not fit as designed.
int fitCaptionsToWidth(QWidget *window);
// Opens a window at the centre of its owner's frame, or of the screen when it
// has no owner, wholly on the screen (WindowPlacement).
void centreOnOwner(QWidget *window, QWidget *owner);
// Runs fitCaptionsToWidth on every window of the program each time it is
// shown, once it has set its texts. The program installs it at start.
void fitCaptionsOfEveryWindow();

} // namespace ModuleControls
