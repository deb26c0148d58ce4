#pragma once
// An XY chart: an ordered list of points, a value window, a graphic window and
// the linear mapping between the two. The chart owns no picture: callers take
// the mapped coordinates and draw them, or let the chart draw its curve as one
// polyline on a picture box in pixel scale.

#include "ClassPoint.h"

#include <QObject>
#include <vector>

class PictureBox;

class ClassGraphic : public QObject {
    Q_OBJECT
public:
    explicit ClassGraphic(QObject *parent = nullptr);
    ~ClassGraphic() override;

    bool isCutMode() const { return m_cutModeFlag; }
    void setIsCutMode(bool on) { m_cutModeFlag = on; }

    double getLowestValueX(bool centerX) const;
    double getHighestValueX(bool centerX) const;
    double getLowestValueY() const { return m_lowestValueY; }
    double getHighestValueY() const { return m_highestValueY; }
    double getValueRangeX1() const { return m_valueRangeX1; }
    double getValueRangeX2() const { return m_valueRangeX2; }
    double getValueRangeY1() const { return m_valueRangeY1; }
    double getValueRangeY2() const { return m_valueRangeY2; }

    void addPoint(double xValue, double yValue);
    void setValueRanges(double x1, double x2, double y1, double y2);
    // An axis whose two ends are equal keeps its previous range.
    void setGraphicRanges(double x1, double x2, double y1, double y2);
    void setGraphicRanges2(double x1, double x2, double y1, double y2, bool isOriginToLeftTop);
    // The mapped coordinates of every point; with no points the arrays are left alone.
    void draw(std::vector<double> &returnGraphicX, std::vector<double> &returnGraphicY,
              int &returnNumberOfPoints) const;
    // The curve as one polyline in the picture's fore colour and pen; the picture
    // must be in pixel scale with the graphic window (0, ScaleWidth, 0, ScaleHeight).
    void drawOnPicturebox(PictureBox *picture) const;
    void setValueRangesToHighest();
    void setValueRangesToHighest2(bool doCenterX, bool doCenterY);

    double getGraphicRangeX1() const { return m_graphicRangeX1; }
    double getGraphicRangeX2() const { return m_graphicRangeX2; }
    double getGraphicRangeY1() const { return m_graphicRangeY1; }
    double getGraphicRangeY2() const { return m_graphicRangeY2; }
    bool isOriginToLeftTop() const { return m_isOriginToLeftTop; }

    double getGraphicX(double valueX) const { return lGetGraphicX(valueX); }
    double getGraphicY(double valueY) const { return lGetGraphicY(valueY); }
    void drawGridX(double valueX, double &returnGraphicX1, double &returnGraphicY1, double &returnGraphicX2,
                   double &returnGraphicY2) const;
    void drawGridY(double valueY, double &returnGraphicX1, double &returnGraphicY1, double &returnGraphicX2,
                   double &returnGraphicY2) const;
    double getXValue(double graphicX) const;
    double getYValue(double graphicY) const;

    // pointsArray[0] holds the x values and pointsArray[1] the y values. False
    // (array untouched) when the chart has no points.
    bool getPoints(std::vector<std::vector<double>> &pointsArray) const;
    // Replaces the points (and resets the lowest and highest values).
    void setPoints(const std::vector<std::vector<double>> &pointsArray);
    int getNumberOfPoints() const { return static_cast<int>(m_points.size()); }
    const std::vector<ClassPoint> &points() const { return m_points; }
    // -0, 0, -s, s, -2s, 2s ... with s = valueRangeX2 / 5, summed step by step.
    std::vector<double> getValuesOfXGrid() const;
    // Every segment becomes floor(Ratio) + 1 points from its start; the lowest and
    // highest values are kept. A ratio of 0 or less leaves the curve unchanged.
    void interpol(double ratio);

signals:
    void valueScaleChanged(double valueX1, double valueX2, double valueY1, double valueY2);

private:
    void lSetValueRanges(double x1, double x2, double y1, double y2, bool centreX, bool centreY);
    static double getHighestAbs(double a, double b);
    double lGetGraphicX(double valueX) const;
    double lGetGraphicY(double valueY) const;
    void resetPoints();
    void lAddPoint(double xValue, double yValue);

    double m_graphicRangeX1 = 0, m_graphicRangeX2 = 1;
    double m_graphicRangeY1 = 0, m_graphicRangeY2 = 1;
    double m_valueRangeX1 = 0, m_valueRangeX2 = 1;
    double m_valueRangeY1 = 0, m_valueRangeY2 = 1;
    bool m_isOriginToLeftTop = true;
    bool m_cutModeFlag = false;
    double m_lowestValueX = 1000000, m_highestValueX = -1000000;
    double m_lowestValueY = 1000000, m_highestValueY = -1000000;
    std::vector<ClassPoint> m_points;
};
