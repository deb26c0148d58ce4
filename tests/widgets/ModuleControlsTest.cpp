/*
 * Tests for the program's small control helpers. These cover file and folder dialogs sent through
 * testsupport::ScriptedDialogs, which records each dialog it shows and treats one with no queued
 * answer as cancelled. They also cover filter strings, comma-to-point switching in text boxes and
 * on focus changes, combo filling and lookup, clipboard writes that retry while busy, centring and
 * the save-name prompt. The fitCaptionsToWidth tests check that captions, wrapped labels and combo
 * boxes show their text whole. Each control first takes free room beside or below it, and only
 * then gets a smaller font or its text as a tooltip. Writer and dialog hooks set in a test are
 * reset to nullptr before it ends.
 */
#include "ModuleControls.h"
#include "ModuleBrowseForFolder.h"
#include "ModuleClipboard.h"
#include "ModuleCombo.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

// A path comes back only when the answered file exists. The file is created empty first, so the
// first call returns it.
TEST(ModuleControlsTest, OpenDialogGoesThroughTheServiceWithItsFilter) {
    testsupport::ScriptedDialogs dialogs;
    testsupport::TempProgramFolder home;
    const QString file = home.file(QStringLiteral("a.cdh"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    dialogs.answerFile(file);
    EXPECT_EQ(ModuleControls::openCommonDialogFile(QStringLiteral("Open"),
                                                   QStringLiteral("Downhole (*.cdh)|*.cdh"), home.path()),
              file);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::OpenFile);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Open"));
    // Nothing is queued here, so the service treats the dialog as cancelled.
    EXPECT_EQ(
        ModuleControls::openCommonDialogFile(QStringLiteral("Open"), QStringLiteral("x|*.x"), QString()),
        QString()); // cancelled
    // The answered file is never written, so the call still returns empty.
    dialogs.answerFile(home.file(QStringLiteral("missing.cdh")));
    EXPECT_EQ(
        ModuleControls::openCommonDialogFile(QStringLiteral("Open"), QStringLiteral("x|*.x"), QString()),
        QString());
}

// dialogFilter turns "label|pattern" pairs into Qt filters joined by ";;".
TEST(ModuleControlsTest, FilterPairsBecomeDialogFilters) {
    EXPECT_EQ(ModuleControls::dialogFilter(QStringLiteral("Downhole (*.cdh)|*.cdh")),
              QStringLiteral("Downhole (*.cdh)"));
    // The JPEG label reads "(*jpg)", yet the output shows "(*.jpg)", taken from the pair's
    // pattern. So the bracketed part follows the pattern, not the label.
    EXPECT_EQ(ModuleControls::dialogFilter(
                  QStringLiteral("File bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*jpg)|*.jpg")),
              QStringLiteral("File bitmap (*.bmp);;GIF (*.gif);;JPEG (*.jpg)"));
    // A label without brackets gets its pattern appended in brackets, with the semicolons between
    // patterns turned into spaces.
    EXPECT_EQ(ModuleControls::dialogFilter(QStringLiteral("Images|*.bmp;*.gif")),
              QStringLiteral("Images (*.bmp *.gif)"));
}

TEST(ModuleControlsTest, CommasBecomePointsEverywhere) {
    QLineEdit box;
    box.setText(QStringLiteral("1,5"));
    ModuleControls::replaceCommaOnTextBox(&box);
    EXPECT_EQ(box.text(), QStringLiteral("1.5"));
    // Every comma is switched, not only the first, and the result is not checked as a number:
    // "1,234,5" becomes "1.234.5".
    box.setText(QStringLiteral("1,234,5"));
    ModuleControls::replaceCommaOnTextBox(&box);
    EXPECT_EQ(box.text(), QStringLiteral("1.234.5"));
    box.setText(QStringLiteral("abc"));
    ModuleControls::selectTextOnTextBox(&box);
    EXPECT_EQ(box.selectedText(), QStringLiteral("abc"));
}

// Passing true makes a box switch commas when focus leaves it. Passing false only selects the text
// on entry. A null collection wraps nothing, so the box keeps its commas and the collection holds
// two boxes.
TEST(ModuleControlsTest, WrappedBoxesSelectOnEntryAndReplaceOnLeaving) {
    QWidget window;
    auto *number = new QLineEdit(&window);
    auto *name = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    TextBoxCollection boxes;
    ModuleControls::addTextboxToCollection(&boxes, number, true);
    ModuleControls::addTextboxToCollection(&boxes, name, false);
    ModuleControls::addTextboxToCollection(nullptr, other, true);
    EXPECT_EQ(boxes.size(), 2u);
    number->setText(QStringLiteral("0,25"));
    name->setText(QStringLiteral("a,b"));
    other->setText(QStringLiteral("1,0"));
    window.show();
    // The window must be shown and active, and events processed after each setFocus, for the
    // focus-in and focus-out handlers to run before the checks.
    QApplication::setActiveWindow(&window);
    number->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(number->selectedText(), QStringLiteral("0,25"));
    name->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Leaving the number box switched its comma, while the name box it moved to selected its whole
    // text.
    EXPECT_EQ(number->text(), QStringLiteral("0.25"));
    EXPECT_EQ(name->selectedText(), QStringLiteral("a,b"));
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(name->text(), QStringLiteral("a,b"));
    number->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The last move, back to number, is what takes focus away from other.
    EXPECT_EQ(other->text(), QStringLiteral("1,0")); // not wrapped
}

TEST(ModuleControlsTest, AWrappedNoteBoxSelectsItsWholeTextOnEntry) {
    QWidget window;
    auto *note = new QPlainTextEdit(&window);
    auto *other = new QLineEdit(&window);
    TextBoxCollection boxes;
    ModuleControls::addTextboxToCollection(&boxes, note, false);
    note->setPlainText(QStringLiteral("first line\nsecond, line"));
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus is set on other first, so that giving it to note is a real focus change.
    other->setFocus(Qt::TabFocusReason);
    note->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // QTextCursor::selectedText reports the line break as U+2029, so the whole two-line text is
    // selected.
    EXPECT_EQ(note->textCursor().selectedText(), QStringLiteral("first line\u2029second, line"));
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(note->toPlainText(), QStringLiteral("first line\nsecond, line")); // no comma switch
}

TEST(ModuleComboTest, PopulateAndFindTheIndexOfANumber) {
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    // Filling replaces any earlier items; an empty list leaves the combo empty.
    ModuleCombo::populateCombo({}, &combo);
    EXPECT_EQ(combo.count(), 0);
    const QStringList rates{QStringLiteral("200"), QStringLiteral("250 Hz"), QStringLiteral("500"),
                            QStringLiteral("250")};
    ModuleCombo::populateCombo(rates, &combo);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("250 Hz"));
    struct Case {
        double number;
        int16_t index;
    };
    // 250 matches "250 Hz" at index 1 before the plain "250" at index 3, so an item's leading
    // number counts and the first match wins. 300, which no item holds, gives 0, the same index as
    // 200.
    for (const Case &c : {Case{250, 1}, Case{300, 0}, Case{500, 2}, Case{200, 0}})
        EXPECT_EQ(ModuleCombo::getIndex(rates, c.number), c.index) << c.number;
}

TEST(ModuleClipboardTest, RetriesWhileBusyUntilFreeOrCancel) {
    testsupport::ScriptedDialogs dialogs;
    int attempts = 0;
    // The writer fails twice and succeeds on the third call. Each failure shows one Retry/Cancel
    // box, so two queued Retry answers lead to three attempts and two boxes.
    ModuleClipboard::setClipboardWriter([&](const QString &) { return ++attempts >= 3; });
    dialogs.answerMessage(Dialogs::vbRetry);
    dialogs.answerMessage(Dialogs::vbRetry);
    ModuleClipboard::copyOnClipboard(QStringLiteral("x"), 1);
    EXPECT_EQ(attempts, 3);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    // Language 1 gives the Italian title and text.
    EXPECT_EQ(dialogs.shown()[0].title,
              QStringLiteral("L'oggetto Clipboard è già stato aperto da un'altra applicazione."));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral(
                  "L'oggetto Clipboard è già usato da un'altra applicazione, quindi non è disponibile."));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbRetryCancel | Dialogs::vbExclamation);

    dialogs.clear();
    // Starting at -100 keeps ++attempts below 3, so the writer always fails. The one Cancel ends
    // the copy after a single attempt, at -99, with the English title for language 0.
    attempts = -100;
    dialogs.answerMessage(Dialogs::vbCancel);
    ModuleClipboard::copyOnClipboard(QStringLiteral("x"), 0);
    EXPECT_EQ(attempts, -99);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title,
              QStringLiteral("The object Clipboard has already been open from another application."));

    dialogs.clear();
    // A writer that throws, instead of returning false, ends the copy with no dialog at all.
    ModuleClipboard::setClipboardWriter([](const QString &) -> bool { throw std::runtime_error("other"); });
    ModuleClipboard::copyOnClipboard(QStringLiteral("x"), 0);
    EXPECT_TRUE(dialogs.shown().empty()); // any other failure ends quietly
    // Clearing the hook leaves later tests, such as the system clipboard one, with the default
    // writer.
    ModuleClipboard::setClipboardWriter(nullptr);
}

TEST(ModuleClipboardTest, PicturesRetryWhileBusyAndReportASecondOtherFailure) {
    testsupport::ScriptedDialogs dialogs;
    // The central error box keeps state between calls, so it is reset at both ends of the test.
    ModuleError::resetForTests();
    const QImage picture(8, 4, QImage::Format_RGB32);
    int attempts = 0;
    // The picture reaches the writer at its own 8 by 4 size. It succeeds on the second call, after
    // one Retry.
    ModuleClipboard::setClipboardImageWriter([&](const QImage &image) {
        EXPECT_EQ(image.size(), QSize(8, 4));
        return ++attempts >= 2;
    });
    dialogs.answerMessage(Dialogs::vbRetry);
    ModuleClipboard::copyImageOnClipboard(picture, 0);
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbRetryCancel | Dialogs::vbExclamation);

    // Another failure: tried once more at once; a second failure asks the
    // central error box (answered Ignore here).
    dialogs.clear();
    attempts = 0;
    ModuleClipboard::setClipboardImageWriter([&](const QImage &) -> bool {
        ++attempts;
        throw std::runtime_error("other");
    });
    // The throwing writer is called twice: once, then once more straight away. The second failure
    // raises the single error box, answered Ignore.
    dialogs.answerMessage(Dialogs::vbIgnore);
    ModuleClipboard::copyImageOnClipboard(picture, 0);
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // Only the low four bits are compared with the button set, leaving out any flag OR'd above
    // them.
    EXPECT_EQ(dialogs.shown()[0].buttons & 0xF, Dialogs::vbAbortRetryIgnore);
    ModuleClipboard::setClipboardImageWriter(nullptr);
    ModuleError::resetForTests();
}

TEST(ModuleClipboardTest, SystemClipboardGetsTheText) {
    // The text reaches the system clipboard as given, semicolons and CRLF included.
    ModuleClipboard::copyOnClipboard(QStringLiteral("A;B\r\n1;2"), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A;B\r\n1;2"));
}

TEST(ModuleBrowseForFolderTest, CentringRoundsHalvesToEven) {
    using ModuleBrowseForFolder::centerPosition;
    // The first rectangle is centred on the second. Here x = (201 - 100) / 2 = 50.5, which rounds
    // to 50, while 103 / 2 = 51.5 rounds to 52: halves go to the even neighbour.
    EXPECT_EQ(centerPosition(QRect(0, 0, 100, 50), QRect(0, 0, 201, 50)).x(), 50);
    // With a child bigger than its owner: x = 10 + (200 - 400) / 2 = -90 and y = 20 + (100 - 300)
    // / 2 = -80.
    EXPECT_EQ(centerPosition(QRect(0, 0, 100, 50), QRect(0, 0, 203, 50)).x(), 52);
    // Larger than its owner: still centred, even off the owner's corner.
    EXPECT_EQ(centerPosition(QRect(0, 0, 400, 300), QRect(10, 20, 200, 100)), QPoint(-90, -80));
}

// A folder comes back only when the answer is an existing directory. A missing answer gives empty,
// and so does a path never created.
TEST(ModuleBrowseForFolderTest, FolderThroughTheServiceOrEmpty) {
    testsupport::ScriptedDialogs dialogs;
    testsupport::TempProgramFolder home;
    dialogs.answerFile(home.path());
    EXPECT_EQ(ModuleBrowseForFolder::BrowseForFolder(nullptr, QStringLiteral("Select the work folder:"),
                                                     QStringLiteral("/start")),
              home.path());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::Folder);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Select the work folder:"));
    EXPECT_EQ(ModuleBrowseForFolder::BrowseForFolder(nullptr, QStringLiteral("p"), QString()), QString());
    dialogs.answerFile(home.file(QStringLiteral("not-a-folder")));
    EXPECT_EQ(ModuleBrowseForFolder::BrowseForFolder(nullptr, QStringLiteral("p"), QString()), QString());
}

TEST(ModuleFormSaveTest, WithoutShowingTheProposedNameComesBack) {
    testsupport::ScriptedDialogs dialogs;
    // With the last argument false no dialog is shown, and the proposed name, empty here, comes
    // back.
    EXPECT_EQ(ModuleFormSave::selectFileNameToSave(QString(), QStringLiteral("*.orv"), QStringLiteral(".orv"),
                                                   false, 0, false),
              QString());
    EXPECT_TRUE(dialogs.shown().empty());
    ModuleFormSave::SaveDialogRequest seen;
    // A save hook gets the request, with its name, language and extension, and its return value
    // becomes the result.
    ModuleFormSave::setSaveDialog([&](const ModuleFormSave::SaveDialogRequest &r) {
        seen = r;
        return QStringLiteral("/w/chosen.orv");
    });
    EXPECT_EQ(ModuleFormSave::selectFileNameToSave(QStringLiteral("/w/a.orv"), QStringLiteral("*.orv"),
                                                   QStringLiteral(".orv"), false, 1, true),
              QStringLiteral("/w/chosen.orv"));
    EXPECT_EQ(seen.fileName, QStringLiteral("/w/a.orv"));
    EXPECT_EQ(seen.language, 1);
    EXPECT_EQ(seen.extension, QStringLiteral(".orv"));
    // With the hook cleared, the call goes to the scripted service, which shows one dialog and
    // finds no answer queued.
    ModuleFormSave::setSaveDialog(nullptr);
    EXPECT_EQ(ModuleFormSave::selectFileNameToSave(QStringLiteral("/w/a.orv"), QStringLiteral("*.orv"),
                                                   QStringLiteral(".orv"), false, 0, true),
              QString()); // the stand-in dialog was cancelled
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(ModuleControlsTest, CaptionsThatDoNotFitGetASmallerFontOrTheirToolTip) {
    QWidget window;
    auto *fits = new QLabel(QStringLiteral("Ok"), &window);
    fits->setGeometry(0, 0, 200, 20);
    auto *longer = new QLabel(QStringLiteral("Porta di comunicazione"), &window);
    // This label is 12 pixels narrower than its text needs, with no room beside it.
    longer->setGeometry(0, 20, longer->sizeHint().width() - 12, 20);
    auto *far =
        new QCheckBox(QStringLiteral("Abilita la segnalazione sonora sull'unità di testa quando i canali "
                                     "sono armati"),
                      &window);
    far->setGeometry(0, 40, 120, 20);
    // A box beside both leaves them no room to grow into.
    auto *beside = new QLineEdit(&window);
    // The box starts right of both the label and the check box and spans both of their rows, so
    // neither can widen into it.
    beside->setGeometry(std::max(130, longer->width() + 2), 20, 100, 40);
    const QFont original = fits->font();

    // The return value counts the changed controls: longer and far, but not fits.
    EXPECT_EQ(ModuleControls::fitCaptionsToWidth(&window), 2);

    EXPECT_EQ(fits->font(), original);
    EXPECT_LT(longer->font().pointSizeF(), original.pointSizeF());
    EXPECT_LE(longer->sizeHint().width(), longer->width());
    EXPECT_TRUE(longer->toolTip().isEmpty());
    // The check box text cannot fit at any size tried. Its font stays at 7 points or more, and the
    // whole text becomes its tooltip.
    EXPECT_GE(far->font().pointSizeF(), 7.0);
    EXPECT_EQ(far->toolTip(), far->text());
}

// A word-wrapped label shows its whole text: it takes the room below it down
// to the next control, then a smaller font when the room is not enough or a
// word is wider than the label.
TEST(ModuleControlsTest, WrappedLabelsShowTheirWholeText) {
    QWidget window;
    window.resize(400, 300);
    const QString sentence =
        QStringLiteral("WARNING! Use this function only with ONE module connected at a time");
    auto lineHigh = [](QLabel *l) { return l->fontMetrics().lineSpacing(); };
    auto wrapped = [&](const QString &text, QRect place) {
        auto *l = new QLabel(text, &window);
        l->setWordWrap(true);
        l->setGeometry(place);
        return l;
    };
    // Room below, down to a button: grows.
    auto *roomy = wrapped(sentence, QRect(10, 10, 120, 10));
    // Two lines high is less than the sentence needs at 120 pixels wide. The free space down to
    // the button at y 200 lets the label grow instead of shrinking its font.
    roomy->resize(120, lineHigh(roomy) * 2);
    auto *button = new QPushButton(QStringLiteral("SET I.D."), &window);
    button->setGeometry(10, 200, 120, 25);
    // No room below (a control right under it): a smaller font.
    auto *tight = wrapped(sentence, QRect(200, 10, 150, 10));
    // The label is 2 pixels short of its wrapped height, and under starts right below it, so only
    // a smaller font can help.
    tight->resize(150, tight->heightForWidth(150) - 2);
    auto *under = new QPushButton(QStringLiteral("Ok"), &window);
    under->setGeometry(200, tight->geometry().bottom() + 1, 150, 25);
    // One word wider than the label: a smaller font.
    auto *title = wrapped(QStringLiteral("SESAME criteria"), QRect(10, 240, 10, 50));
    // The label is 3 pixels narrower than the word "SESAME", and wrapping cannot split a word.
    title->resize(title->fontMetrics().horizontalAdvance(QStringLiteral("SESAME")) - 3, 50);
    // A label that fits is left alone.
    auto *fits = wrapped(QStringLiteral("Curve"), QRect(200, 240, 100, 40));
    const QFont original = window.font();
    const QRect tightPlace = tight->geometry(), fitsPlace = fits->geometry();

    // Three controls change: roomy in height only, tight and title in font. fits stays as it was.
    EXPECT_EQ(ModuleControls::fitCaptionsToWidth(&window), 3);

    EXPECT_EQ(roomy->font(), original);
    EXPECT_GE(roomy->height(), roomy->heightForWidth(roomy->width()));
    EXPECT_LT(roomy->geometry().bottom(), button->y());
    EXPECT_EQ(tight->geometry(), tightPlace);
    EXPECT_LT(tight->font().pointSizeF(), original.pointSizeF());
    EXPECT_GE(tight->height(), tight->heightForWidth(tight->width()));
    EXPECT_LT(title->font().pointSizeF(), original.pointSizeF());
    EXPECT_LE(title->fontMetrics().horizontalAdvance(QStringLiteral("SESAME")),
              title->contentsRect().width());
    EXPECT_EQ(fits->font(), original);
    EXPECT_EQ(fits->geometry(), fitsPlace);
}

TEST(ModuleControlsTest, CaptionsTakeTheFreeRoomBesideThemFirst) {
    QWidget window;
    window.resize(400, 200);
    const QFont original = window.font();
    // Left-aligned: grows to the right, up to the next control on its row.
    auto *left = new QLabel(QStringLiteral("Total recordings time"), &window);
    // The label starts at half its size hint, with free space up to next at x 300.
    left->setGeometry(10, 10, left->sizeHint().width() / 2, 20);
    auto *next = new QLineEdit(&window);
    next->setGeometry(300, 5, 80, 30);
    // Right-aligned: grows to the left, never over the control before it.
    auto *before = new QLineEdit(&window);
    before->setGeometry(0, 50, 60, 20);
    auto *right = new QLabel(QStringLiteral("Restore automatic name"), &window);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // This label is right-aligned, so it keeps its right edge, 200 + 40 - 1 = 239, and grows to
    // the left, staying past before, which ends at x 59.
    right->setGeometry(200, 50, 40, 20);
    // A button between two others, centred, with room on neither side: smaller font.
    auto *a = new QPushButton(QStringLiteral("A"), &window);
    auto *b = new QPushButton(QStringLiteral("F3 - Seismograms"), &window);
    auto *c = new QPushButton(QStringLiteral("C"), &window);
    a->setGeometry(0, 100, 100, 25);
    // b is 4 pixels narrower than its text, with only two free pixels between it and a, and two
    // between it and c. Its geometry therefore stays and its font shrinks.
    b->setGeometry(102, 100, b->fontMetrics().horizontalAdvance(b->text()) - 4, 25);
    c->setGeometry(b->geometry().right() + 3, 100, 100, 25);
    const QRect buttonBefore = b->geometry();

    ModuleControls::fitCaptionsToWidth(&window);

    EXPECT_EQ(left->x(), 10);
    EXPECT_GE(left->width(), left->sizeHint().width());
    EXPECT_LT(left->geometry().right(), next->x());
    EXPECT_EQ(left->font(), original);
    EXPECT_EQ(right->geometry().right(), 239);
    EXPECT_GE(right->width(), right->sizeHint().width());
    EXPECT_GT(right->x(), before->geometry().right());
    EXPECT_EQ(b->geometry(), buttonBefore);
    EXPECT_LT(b->font().pointSizeF(), original.pointSizeF());
    EXPECT_EQ(a->font(), original);
}

// The field of a combo box, where it paints its current item beside the drop-down arrow.
static QRect comboField(QComboBox *box) {
    // The rectangle comes from the widget's own style, the same one used to paint the current
    // item, so checks match what shows on screen.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
}

// A combo box too narrow for its longest item, as the instrument setup's
// sound box was in Italian ("Nessun" and the arrow over the last letter):
// the box takes the room on its right, then on its left, then a smaller
// font, until its field holds the item whole, a pixel inside either end.
TEST(ModuleControlsTest, ComboBoxesShowTheirLongestItemWhole) {
    QWidget window;
    window.resize(400, 200);
    const QFont original = window.font();
    const QStringList sounds = {QStringLiteral("Nessuno"), QStringLiteral("Sistema"), QStringLiteral("File")};
    const auto box = [&](const QRect &place) {
        auto *b = new QComboBox(&window);
        b->addItems(sounds);
        b->setGeometry(place);
        return b;
    };
    // Boxes six pixels too narrow for "Nessuno", as the sound box was.
    QComboBox probe;
    // The probe measures the combo chrome as 200 minus the field width at a width of 200. For
    // example, with chrome of 30 and "Nessuno" 45 pixels wide, item = 45 + 2 + 30 - 6 = 71, a
    // field six pixels short of holding the text plus a pixel at each end.
    probe.resize(200, 22);
    const int item = QFontMetrics(original).horizontalAdvance(QStringLiteral("Nessuno")) + 2 +
                     (200 - comboField(&probe).width()) - 6;
    // A button right after it, a label before it with a little room between.
    auto *caption = new QLabel(QStringLiteral("Suono"), &window);
    caption->setGeometry(10, 10, 60, 20);
    // The box sits 8 pixels past the space just after the caption, and the button follows two free
    // pixels after it. So the box's only room to grow lies to its left.
    auto *hemmed = box(QRect(caption->geometry().right() + 3 + 8, 10, item, 22));
    auto *button = new QPushButton(QStringLiteral("..."), &window);
    button->setGeometry(hemmed->geometry().right() + 3, 10, 25, 22);
    // Room on its right.
    auto *free = box(QRect(10, 60, item, 22));
    // No room on either side.
    auto *a = new QPushButton(QStringLiteral("A"), &window);
    // a and c leave two free pixels on each side of squeezed, so the box keeps its place and gets
    // a smaller font.
    a->setGeometry(0, 120, 100, 22);
    auto *squeezed = box(QRect(102, 120, item, 22));
    auto *c = new QPushButton(QStringLiteral("C"), &window);
    c->setGeometry(squeezed->geometry().right() + 3, 120, 100, 22);
    // An item that fits already leaves its box as it was.
    auto *fits = box(QRect(10, 160, 300, 22));
    const QRect fitsPlace = fits->geometry();

    ModuleControls::fitCaptionsToWidth(&window);

    // Each box's field is measured in its final font and must hold "Nessuno" plus one pixel at
    // each end.
    for (QComboBox *b : {hemmed, free, squeezed, fits}) {
        const int longest = b->fontMetrics().horizontalAdvance(QStringLiteral("Nessuno"));
        EXPECT_GE(comboField(b).width(), longest + 2) << b->x() << "," << b->y() << " " << b->width();
    }
    EXPECT_LT(hemmed->geometry().right(), button->x());
    EXPECT_GT(hemmed->x(), caption->geometry().right());
    // hemmed moved left into the gap before it but stopped past the caption's right edge, keeping
    // its font.
    EXPECT_LT(hemmed->x(), caption->geometry().right() + 3 + 8);
    EXPECT_EQ(hemmed->font(), original);
    // free grew to the right, so its left edge and font are unchanged.
    EXPECT_EQ(free->x(), 10);
    EXPECT_EQ(free->font(), original);
    EXPECT_GT(squeezed->x(), a->geometry().right());
    EXPECT_LT(squeezed->geometry().right(), c->x());
    EXPECT_LT(squeezed->font().pointSizeF(), original.pointSizeF());
    EXPECT_EQ(fits->geometry(), fitsPlace);
    EXPECT_EQ(fits->font(), original);
}
