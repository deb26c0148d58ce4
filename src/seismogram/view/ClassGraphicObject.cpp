/*
 * Sets every field of an overlay object at once, or moves only its two points. modifyValues leaves
 * type, colour, width, visibility, size and code unchanged, so a host can move a marker without
 * rebuilding it.
 */
#include "ClassGraphicObject.h"

void ClassGraphicObject::initialize(int32_t objectType, double x1Value, double y1Value, double x2Value,
                                    double y2Value, int16_t lineWidth, int32_t objectColor, bool doShow,
                                    double objectWidth, double objectHeight, const QString &code) {
    m_first.initialize(x1Value, y1Value);
    m_second.initialize(x2Value, y2Value);
    m_objectColor = objectColor;
    m_lineWidth = lineWidth;
    m_doShow = doShow;
    m_objectType = objectType;
    m_objectWidth = objectWidth;
    m_objectHeight = objectHeight;
    m_code = code;
}

void ClassGraphicObject::modifyValues(double x1Value, double y1Value, double x2Value, double y2Value) {
    m_first.initialize(x1Value, y1Value);
    m_second.initialize(x2Value, y2Value);
}
