#pragma once
// Every message box, question, input box and file dialog of the program goes
// through one service, so that tests can answer them and read back what was shown.
// The constants keep the values of the Basic message box that the program tests.

#include <QString>
#include <QStringList>
#include <optional>

namespace Dialogs {

// Buttons (low nibble), icons, default button.
enum : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Answers.
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The application's title, used by boxes that give none (the Basic default).
QString applicationTitle();

struct FileDialogRequest {
    QString title;
    QString folder;   // initial folder
    QString fileName; // proposed name
    QString filter;   // Qt filter string, e.g. "Recordings (*.orv)"
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // Returns one of the answers above.
    virtual int message(const QString &text, int buttons, const QString &title) = 0;
    // Input box: nullopt when the user cancels.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText) = 0;
    // File and folder pickers: empty when cancelled.
    virtual QString openFile(const FileDialogRequest &request) = 0;
    virtual QStringList openFiles(const FileDialogRequest &request) = 0;
    virtual QString saveFile(const FileDialogRequest &request) = 0;
    virtual QString folder(const FileDialogRequest &request) = 0;
};

// The service in use: a replacement when set (tests), else the windowed one the
// application installed, else a headless one that answers with the default
// button. Passing nullptr drops the replacement.
DialogService &service();
void setService(DialogService *replacement);
void setDefaultService(DialogService *windowed);

// While alive, a box with the OK button alone is not shown: its text is kept,
// and the box answers OK, so that a long run of one operation (the replay of a
// list of functions) can report what it met in one box of its own. Questions
// still go to the service. Scopes nest: the innermost one keeps the texts.
class CollectedMessages {
public:
    CollectedMessages();
    ~CollectedMessages();
    CollectedMessages(const CollectedMessages &) = delete;
    CollectedMessages &operator=(const CollectedMessages &) = delete;
    // The texts kept since the last take, in order; none are kept after it.
    QStringList take();

private:
    friend int msgBox(const QString &, int, const QString &);
    QStringList m_texts;
    CollectedMessages *m_outer = nullptr;
};

// MsgBox(prompt, buttons, title): an empty title means the application title.
int msgBox(const QString &text, int buttons = vbOKOnly, const QString &title = QString());
// InputBox(prompt, title, default): nullopt on Cancel.
std::optional<QString> inputBox(const QString &prompt, const QString &title = QString(),
                                const QString &defaultText = QString());

} // namespace Dialogs
