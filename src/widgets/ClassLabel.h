#pragma once
// One label along an axis: its value, text, size, alignment and computed place,
// with the placement and overlap tests that ClassLabels applies.

#include <QString>

class ClassLabel {
public:
    double positionX1() const { return m_positionX1; }
    double positionX2() const { return m_positionX2; }
    double positionY1() const { return m_positionY1; }
    double positionY2() const { return m_positionY2; }
    QString labelString() const { return m_labelString; }
    int labelIndex() const { return m_labelIndex; }
    double labelPosition() const { return m_labelPosition; }
    double labelWidth() const { return m_labelWidth; }
    double labelHeight() const { return m_labelHeight; }
    double labelValue() const { return m_labelValue; }
    bool labelVisibility() const { return m_labelVisibility; }
    int horizontalAlignment() const { return m_horizontalAlignment; }
    int verticalAlignment() const { return m_verticalAlignment; }

    // An entry of a host's control: index, value and width along the axis.
    void initialize(int labelIndex, double labelValue, double labelWidth);
    // A label printed on a picture; in each group the centre flag wins.
    void initializeOnPicturebox(double labelValue, const QString &labelString, double labelWidth,
                                double labelHeight, bool isCenterXAlignment, bool isLeftAlignment,
                                bool isRightAlignment, bool isCenterYAlignment, bool isTopAlignment,
                                bool isBottomAlignment);
    // Entry placement: centred on its value, visible when wholly inside both ranges.
    void setPositionAndVisibility(double scale1, double scale2, double graphic1, double graphic2,
                                  bool isOriginMirrored);
    // Picture placement inside the area graphicX1..graphicX2 x graphicY1..graphicY2.
    void setPositionOnPicturebox(bool isHorizontalOrientation, double scale1, double scale2, double graphicX1,
                                 double graphicX2, double graphicY1, double graphicY2, bool isOriginMirrored,
                                 bool &returnVisibility, double &returnXPosition, double &returnYPosition);
    void setVisibility(bool isVisibled) { m_labelVisibility = isVisibled; }
    // After setPositionOnPicturebox: a label whose text runs past an end of the
    // area but still reaches into it (the label of the axis's first or last
    // value) is moved along the axis to lie just inside it, and shown. Nothing
    // for a label wider than the area or wholly outside it.
    void keepInsideOnPicturebox(bool isHorizontalOrientation, double scale1, double scale2, double graphicX1,
                                double graphicX2, double graphicY1, double graphicY2);
    // True when this label's top-left or bottom-right corner lies inside the
    // other's rectangle, edges included.
    bool isOver(const ClassLabel &labelObject) const;
    // True when the two rectangles share any point, edges included. Unlike
    // isOver it also catches labels of different sizes that overlap with no
    // corner inside the other (a narrow label beside a wider one).
    bool intersects(const ClassLabel &labelObject) const;

private:
    double m_labelValue = 0;
    double m_labelWidth = 0;
    double m_labelHeight = 0;
    double m_labelPosition = 0;
    bool m_labelVisibility = false;
    int m_labelIndex = 0;
    QString m_labelString;
    int m_horizontalAlignment = 0;
    int m_verticalAlignment = 0;
    double m_positionX1 = 0, m_positionX2 = 0, m_positionY1 = 0, m_positionY2 = 0;
};
