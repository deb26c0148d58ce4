#pragma once
// A row or column of labels along one axis. Each label's value is mapped to a
// place, labels that would collide with one already shown are hidden, and the
// survivors are shown in one of three ways:
//  - Label-control mode: QLabel controls of a window, moved here (draw) with an
//    optional cursor label that always shows (setCursor). Units are those of the
//    labels' container: twips, 15 per pixel.
//  - Entry mode: entries that carry an index, a value and a width; draw2 places
//    them and raises drawLabel for each, and the host moves its own control.
//  - Picture mode: texts printed on a bound picture box (drawOnPicturebox), in pixels.
//    No two printed texts overlap: an evenly spaced axis is thinned evenly
//    (every 2nd, 5th, 10th .. label), any other one label by label.

#include "ClassLabel.h"

#include <QObject>
#include <QPointer>
#include <vector>

class PictureBox;
class QLabel;

class ClassLabels : public QObject {
    Q_OBJECT
public:
    explicit ClassLabels(QObject *parent = nullptr);
    ~ClassLabels() override;

    // Entry mode.
    void add(int labelIndex, double labelValue, double labelWidth);
    // Label-control mode: the label's "Tag" property must already hold its value.
    void addLabel(QLabel *lblControl);
    void addLabelWithData(QLabel *lblControl, const QString &labelCaption, const QString &labelCoordinateX);
    // Picture mode: measures the text on the bound picture; nothing without one.
    void addOnPicturebox(double labelValue, const QString &labelString, bool isCenterXAlignment,
                         bool isLeftAlignment, bool isRightAlignment, bool isCenterYAlignment,
                         bool isTopAlignment, bool isBottomAlignment);
    void clear();
    // Binds a picture: persistent image, pixel scale, no border.
    void initialize(PictureBox *picture, bool isHorizontalOrientation);
    void setScale(double scaleX1, double scaleX2, double graphicX1, double graphicX2, double graphicY);
    void setValueScale(double scaleX1, double scaleX2);
    void setGraphicScale(double graphic1, double graphic2);
    void draw(bool automaticString);
    void setCursor(int cursor);
    void draw2(bool isOriginMirrored);
    void drawOnPicturebox(bool isOriginMirrored);
    // Picture mode: the labels of values at the ends of the axis, whose text
    // would run past the picture's edge, are moved just inside it instead of
    // being left out (off by default).
    void setEndLabelsInside(bool on) { m_endLabelsInside = on; }
    // Picture mode: a label closer to one kept than a blank's width of the
    // picture's font is left out too, so kept texts never touch (off by default).
    void setBlankBetweenLabels(bool on) { m_blankBetweenLabels = on; }

    // State, for hosts and tests.
    const std::vector<ClassLabel> &entries() const { return m_entries; }
    double graphic1() const { return m_graphic1; }
    double graphic2() const { return m_graphic2; }
    double scaleX1() const { return m_scaleX1; }
    double scaleX2() const { return m_scaleX2; }
    int lastCursor() const { return m_lastCursor; }

    // Label geometry in container units (twips).
    static double labelLeft(const QLabel *label);
    static double labelWidth(const QLabel *label);
    static void setLabelLeft(QLabel *label, double left);
    static void setLabelTop(QLabel *label, double top);

signals:
    void drawLabel(int index, bool isVisibled, float graphicPosition);
    void scaleChanged();

private slots:
    void lpicture_Resize();

private:
    void lSetValueScale(double scaleX1, double scaleX2);
    void lSetGraphicScale(double graphic1, double graphic2);
    static double coordinateXToGraphicX(double value, double scale1, double scale2, double graphic1,
                                        double graphic2);
    bool isToShow(const QLabel *lbl) const;

    double m_graphic1 = 0, m_graphic2 = 0;
    double m_graphicY = 0;
    double m_scaleX1 = 0, m_scaleX2 = 0;
    bool m_isHorizontalOrientation = false;
    std::vector<ClassLabel> m_entries;
    std::vector<QPointer<QLabel>> m_labels;
    int m_lastCursor = 0;
    QPointer<PictureBox> m_picture;
    bool m_endLabelsInside = false;
    bool m_blankBetweenLabels = false;
};
