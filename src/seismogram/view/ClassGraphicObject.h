#pragma once
// One overlay object of a seismogram panel: a line (type 1) or a small filled
// rectangle (type 2) given in the seismogram's own coordinates, so that it stays
// on the traces it marks through every zoom and scroll. x is a channel position
// (channel n's band spans n - 0.5 .. n + 0.5), y a sample index. The object
// draws nothing and does not know the control that shows it; its code is the
// key by which a host finds it.

#include "ClassPoint.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ClassGraphicObject {
public:
    enum ObjectType : int32_t { Line = 1, Shape = 2 };

    void initialize(int32_t objectType, double x1Value, double y1Value, double x2Value, double y2Value,
                    int16_t lineWidth, int32_t objectColor, bool doShow, double objectWidth,
                    double objectHeight, const QString &code);
    void modifyValues(double x1Value, double y1Value, double x2Value, double y2Value);
    void hideObject() { m_doShow = false; }
    void showObject() { m_doShow = true; }

    double x1Value() const { return m_first.xValue(); }
    double y1Value() const { return m_first.yValue(); }
    double x2Value() const { return m_second.xValue(); }
    double y2Value() const { return m_second.yValue(); }
    int16_t lineWidth() const { return m_lineWidth; }
    // &H00BBGGRR.
    int32_t objectColor() const { return m_objectColor; }
    bool doShow() const { return m_doShow; }
    int32_t objectType() const { return m_objectType; }
    double objectHeight() const { return m_objectHeight; }
    double objectWidth() const { return m_objectWidth; }
    QString code() const { return m_code; }

private:
    int32_t m_objectType = 0;
    ClassPoint m_first;
    ClassPoint m_second;
    int16_t m_lineWidth = 0;
    int32_t m_objectColor = 0;
    bool m_doShow = false;
    double m_objectWidth = 0;
    double m_objectHeight = 0;
    QString m_code;
};

// The overlay objects of a panel, in the order they were added. Host and panel
// share the collection itself, and an object lives as long as anyone holds it.
using GraphicObjectCollection = std::vector<std::shared_ptr<ClassGraphicObject>>;
