#pragma once
// Keeps a main window's last position, size and state between runs, in a small
// key=value file named after the window (its object name) with ".ini", in the
// program folder. Positions and sizes are in twips (15 per pixel) and describe
// the outer rectangle, title bar and borders included, as the window system
// shows it.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

class QWidget;

class classForm {
public:
    // Position, size and state (0 normal, 1 minimized, 2 maximized), in twips.
    struct Placement {
        double height = 0;
        double left = 0;
        int state = 0;
        double top = 0;
        double width = 0;
    };

    classForm();
    ~classForm();

    QString versione() const { return QStringLiteral("classForm v.01.00 (29-11-2013)"); }
    // False only while loadLastPosition moves and sizes the window; the
    // window's resize handler does nothing then.
    bool resizeEvent() const;

    void loadLastPosition(QWidget *meForm);
    void saveLastPosition(QWidget *meForm);

    // The file of a window name: "<name>.ini" in the program folder.
    static QString positionFileName(const QString &formName);
    // The placement that a position file's text gives, from the present one and
    // the screen's size in twips: missing keys keep the present values, negative
    // sizes are ignored, an edge outside the screen goes to 0, a state outside
    // 0..2 becomes 0.
    static Placement applyPositionText(const QString &fileText, const Placement &present, double screenWidth,
                                       double screenHeight);
    // The five lines of the file.
    static QString positionText(const Placement &placement);
    // The window's present placement in twips (its outer rectangle), and its
    // screen size in twips.
    static Placement placementOf(const QWidget *form);
    static void screenSizeOf(const QWidget *form, double &width, double &height);
    // The top-left corner that keeps the whole title bar (the top titleBarHeight
    // pixels of the outer rectangle) on one of the screens: unchanged when it is
    // on one already, else moved onto the screen it overlaps most (the first
    // screen when it overlaps none). A frame wider than the screen keeps its left
    // edge on the screen's left edge.
    static QPoint keepTitleBarOnScreen(const QRect &frame, int titleBarHeight, const QList<QRect> &screens);

    // What the window's resize handler reads, shared with the watcher that
    // finishes a placement once the window manager has framed the window.
    struct Shared;

private:
    void applyPlacement(QWidget *form, const Placement &p);
    std::shared_ptr<Shared> m_shared;
};
