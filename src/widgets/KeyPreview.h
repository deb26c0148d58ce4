#pragma once
// Lets a window see every key pressed in it before the focused control does
// (the forms' "key preview"), exactly once per press. An event filter on the
// application sees a key once more for every parent it is passed on to; those
// later deliveries are left alone here. A window shown inside another (a
// document in a workspace frame) sees the keys of its own controls only.

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // The handler gets each key press of the window; returning true consumes
    // the key, so that no control of the window receives it.
    using Handler = std::function<bool(QKeyEvent *event)>;
    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_handler;
    const QEvent *m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};
