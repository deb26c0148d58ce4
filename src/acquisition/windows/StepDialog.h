#pragma once
// The modal windows in which an acquisition runs its steps. The window is
// initialised, then shown modally; once it is on screen it loads its controls
// (Form_Load) and runs its step (Form_Activate) inside its own event handling,
// so the link's events and the buttons are handled while the step waits for the
// instrument. The step unloads the window when it is done.
//
// The title-bar close box (and Alt+F4) never closes the window by itself: the
// window decides in closeBox what it means at that moment.

#include "FirstShow.h"

#include <QDialog>

class ClassEvents;

class StepDialog : public QDialog {
    Q_OBJECT
public:
    explicit StepDialog(QWidget *parent = nullptr);

    // Shows the window modally; returns once it has unloaded.
    void showModalWindow();
    bool isLoaded() const { return m_firstShow.loaded(); }

protected:
    virtual void Form_Load() = 0;
    virtual void Form_Activate() = 0;
    // The close box was used; the window stays unless the handler unloads it.
    virtual void closeBox() = 0;
    // Lets events through, without a time limit, until the close flag is set.
    static void waitForClose(const ClassEvents *events);
    // Closes the window: the modal show returns.
    void unload();
    virtual void unsubscribe() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    FirstShow m_firstShow;
};
