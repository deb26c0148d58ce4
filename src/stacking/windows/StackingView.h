#pragma once
// The controls of one of the stacking window's two seismogram views ("Original"
// or "Processed"), all inside the view's frame: the channel-error strip, the
// trace picture with its zoom line and group-scroll arrows, the status bar, and
// the three arrays of axis labels (time, channel, coordinate) with the six label
// sets that place them, one along the X strip and one along the Y strip per
// kind. Element 0 of each label array is the hidden template that fixes the row
// (X strip) or the column (Y strip) of its labels.
//
// The view places its labels itself when a label set asks (drawLabel); which
// set moves the controls depends on the window's channel layout, and whether
// they show at all on the window's "Show label" choice, both read through the
// functions given at construction. Positions are twips in the frame.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ClassLabels;
class ImageControl;
class OverlayLine;
class PictureBox;
class QGroupBox;
class QLabel;
class StatusBarControl;

class StackingView : public QObject {
    Q_OBJECT
public:
    enum Kind { timeLabels, channelLabels, coordinateLabels };

    // Builds the controls in the frame at their designed places. The
    // "Processed" view's templates sit a little differently from the
    // "Original" one's.
    StackingView(QGroupBox *frame, bool isOriginal, std::function<bool()> labelsViewing,
                 std::function<bool()> channelsOnXAxis);
    ~StackingView() override;

    QGroupBox *fra;
    PictureBox *pctError;
    PictureBox *pctSample;
    StatusBarControl *sbrChannel;
    std::unique_ptr<OverlayLine> lneZoom;
    ImageControl *imgLeft, *imgRight, *imgUp, *imgDown;

    // Label arrays (element 0 the template) and the sets that place them.
    std::vector<QLabel *> &labels(Kind kind);
    ClassLabels *xLabels(Kind kind) const { return m_sets[kind][0]; }
    ClassLabels *yLabels(Kind kind) const { return m_sets[kind][1]; }
    // The six sets of this view in the window's order: time X, time Y,
    // channel X, channel Y, coordinate X, coordinate Y.
    std::vector<ClassLabels *> sets() const;

    // Removes every label above the template.
    void unloadLabels();
    // A new element at the end of the array: the template's size and style,
    // hidden, with the caption.
    QLabel *loadLabel(Kind kind, const QString &caption);
    // Adds the label's entry (index, value) to both sets of its kind: its width
    // to the X set, its height to the Y set.
    void addEntry(Kind kind, int index, double value);

    // The arrows hidden, in the order down, left, right, up.
    void hideArrows();

private:
    // Algorithm of a label set: places element `index` of its array.
    void placeLabel(Kind kind, bool isXSet, int index, bool isVisibled, float graphicPosition);
    void connectSet(Kind kind, bool isXSet);

    std::vector<QLabel *> m_labels[3];
    ClassLabels *m_sets[3][2] = {};
    std::function<bool()> m_labelsViewing;
    std::function<bool()> m_channelsOnXAxis;
};
