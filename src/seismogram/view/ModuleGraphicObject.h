#pragma once
// What host windows call to lay overlay objects over a seismogram panel and to
// move, hide and show them by their code. A code that matches no object is not
// an error: the call does nothing.

#include "ClassGraphicObject.h"

#include <QString>
#include <cstdint>

class UserSismogram;

namespace ModuleGraphicObject {

// A new object with these values, appended to a collection that the host then
// gives to the panel's initialize.
void addGraphicObjectToCollection(GraphicObjectCollection &collection, int32_t objectType, double x1Value,
                                  double y1Value, double x2Value, double y2Value, int16_t lineWidth,
                                  int32_t objectColor, bool doShow, double objectWidth, double objectHeight,
                                  const QString &code);
// A new object with these values, given to the panel; drawn by the next draw or
// drawGraphicObject.
void addGraphicObjectToUsersismogram(UserSismogram *panel, int32_t objectType, double x1Value, double y1Value,
                                     double x2Value, double y2Value, int16_t lineWidth, int32_t objectColor,
                                     bool doShow, double objectWidth, double objectHeight,
                                     const QString &code);
// Moves the object and places it again. showMode 0 hides it, 1 shows it, any
// other value keeps it as it was.
void modifyAndDrawGraphicObject(UserSismogram *panel, double x1Value, double y1Value, double x2Value,
                                double y2Value, int16_t showMode, const QString &codeOfObject);
void hideAndDrawGraphicObject(UserSismogram *panel, const QString &codeOfObject);
void showAndDrawGraphicObject(UserSismogram *panel, const QString &codeOfObject);

} // namespace ModuleGraphicObject
