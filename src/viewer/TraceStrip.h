#pragma once
// The trace pictures shared by the trace editor and the trashed-traces window:
// one tall picture per trace, the listed ones tiling the window's client area
// left to right with no gap, each showing its chart (time downwards, zero
// amplitude on the centre line) and its trace number turned to read upwards.

#include <QObject>
#include <cstdint>
#include <vector>

class ClassGraphic;
class PictureBox;
class QDialog;
class QMenuBar;
class QWidget;

class TraceStrip : public QObject {
    Q_OBJECT
public:
    // Creates pictures 1..charts.size() on `client` (chart n - 1 for trace n)
    // and a hidden scratch picture for the rotated numbers.
    TraceStrip(QWidget *client, std::vector<ClassGraphic *> charts, bool dragSource);

    // Frames a trace window: modal, resizable without a minimise button,
    // 4650 x 3060 twips centred on its owner, a menu bar over the client area
    // the pictures tile. Returns the client area.
    static QWidget *frameWindow(QDialog *window, const QString &name, const QString &caption,
                                QMenuBar *&menuBar);

    int traceCount() const { return static_cast<int>(m_charts.size()); }
    // Trace n's picture (1..traceCount), null outside.
    PictureBox *picture(int trace) const;
    // The trace whose picture this is; 0 for none.
    int traceOf(const QObject *picture) const;
    // Places, draws and shows the listed traces, hides the others.
    void draw(const std::vector<int16_t> &listed);

signals:
    // Any mouse button pressed on a trace picture (x, y in its pixels).
    void mouseDown(int trace, Qt::MouseButton button, double x, double y);
    // A trace picture was dropped on the picture of `target` at x (its pixels).
    void dropped(int dragged, int target, double x);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_client;
    std::vector<ClassGraphic *> m_charts;
    std::vector<PictureBox *> m_pictures; // entry 0 unused
    PictureBox *m_temp;
    bool m_dragSource;
};
