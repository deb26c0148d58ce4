#pragma once
// What the two processing windows (the reflection analysis and the
// single-recording analysis) share: a dialog with a menu bar over a client area
// whose controls are placed in twips and built when the window is first shown;
// the builders of the controls both place (pictures, buttons, set-up frames,
// number boxes, labels, check and option buttons, the progress bar of a step);
// the "File > Functions list" and "Edit" menus of the chain with their Italian
// captions; and a close, by the title bar or Escape, that asks the window first.
//
// A window builds and wires what is its own in Form_Load, lays its controls
// out again in Form_Resize and says in Form_Unload whether it may close.

#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <initializer_list>
#include <utility>

class PictureBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;

class ProcessingWindow : public QDialog {
    Q_OBJECT

public:
    // Maximise and close buttons, no minimise or help button.
    explicit ProcessingWindow(const QString &title, QWidget *parent = nullptr);
    ~ProcessingWindow() override;

    // Loads the controls when needed, centres the window on its owner and shows
    // it modally; returns when it closes.
    void showModal(QWidget *owner);

    // ---- Controls both windows have ------------------------------------------------------
    QMenuBar *menuBar = nullptr;
    QWidget *m_client = nullptr;
    QProgressBar *prbProcess = nullptr;
    QMenu *mnuFile = nullptr, *mnuFunctionsList = nullptr, *mnuEdit = nullptr;
    QAction *mnuNewFunctionsList = nullptr, *mnuOpenFunctionsList = nullptr, *mnuSaveFunctionsList = nullptr,
            *mnuUndo = nullptr, *mnuRedo = nullptr, *mnuRevert = nullptr;

    // ---- Builders: each control named, placed in twips on its parent ------------------------
    template <class W> static W *named(W *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }
    // A white picture drawn in pixels that keeps its drawing.
    static PictureBox *picture(QWidget *parent, const char *name, int left, int top, int width, int height);
    // A button that never becomes the dialog's default.
    static QPushButton *button(QWidget *parent, const char *name, const char *caption, int left, int top,
                               int width = 900, int height = 375);
    // A set-up frame: hidden, and hiding what lies under it once shown.
    static QGroupBox *frame(QWidget *parent, const char *name, const char *caption, int left, int top,
                            int width, int height);
    static QLineEdit *box(QWidget *parent, const char *name, int left, int top, int width = 800,
                          const QString &text = QString());
    static QLabel *label(QWidget *parent, const char *name, const char *caption, int left, int top,
                         int width = 1700);
    static QCheckBox *check(QWidget *parent, const char *name, const char *caption, int left, int top,
                            int width = 1700);
    static QRadioButton *option(QWidget *parent, const char *name, const char *caption, int left, int top,
                                int width);
    // An action added to a menu, kept in `slot`, with its shortcut when given.
    static QAction *action(QMenu *menu, QAction *&slot, const char *name, const char *caption,
                           const QKeySequence &keys = {});

    // The Italian captions of buttons, frames and labels, and the texts of actions.
    static void setCaptions(std::initializer_list<std::pair<QObject *, const char *>> captions);
    static void setActionTexts(std::initializer_list<std::pair<QAction *, const char *>> texts);

protected:
    // The menu bar above the client area that holds the placed controls.
    void buildClientArea();
    // The hidden bar that follows a running step.
    void buildProgressBar(int left, int top, int width, int height);
    // "File > Functions list" (New, Open, Save) and "Edit" (Undo Ctrl+Z, Redo
    // Ctrl+Y, Revert to original); the window adds its own menus after them.
    void buildChainMenus();
    // The Italian captions of those menus; nothing for another language.
    void setChainMenusLanguage(int language);
    // Hides every frame but `frame`, then shows and raises that one (none:
    // all hidden). False when there is none to show.
    static bool showOnly(QGroupBox *frame, std::initializer_list<QGroupBox *> frames);
    // Escape closes the window, asking it first: true when the key was Escape.
    bool closeOnEscape(QKeyEvent *event);
    // The Edit menu's Undo and Redo keys run their commands wherever the focus
    // is: a number box would take Ctrl+Z for its own undo. True when the key
    // was one of them.
    bool runEditShortcut(QKeyEvent *event);
    // The designed client area (twips) below the menu bar.
    void resizeToDesign(int widthTwips, int heightTwips);
    // The progress bar over a running step.
    void showProgress(double minimum, double maximum);
    void setProgress(double value);
    void hideProgress();

    virtual void Form_Load() = 0;
    virtual void Form_Resize() = 0;
    // False keeps the window open.
    virtual bool Form_Unload() = 0;

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    bool m_loaded = false;
    bool m_closing = false;

private:
    void load();

    // Since the bar last took a value (not running before the first).
    QElapsedTimer m_progressShown;
};
