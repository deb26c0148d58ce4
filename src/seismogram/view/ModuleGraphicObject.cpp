/*
 * Builds overlay objects and either appends them to a host's collection or gives them to a panel,
 * and finds objects on a panel by code to move, hide or show them and then redraw them. Every
 * public procedure opens a ModuleError::Trace under this module's name for its whole run. Creation
 * always goes through makeObject, and the show/hide procedures share setShownAndDraw. A null
 * panel, or a code for which the panel returns no object, ends the call before anything changes.
 */
#include "ModuleGraphicObject.h"

#include "ModuleError.h"
#include "UserSismogram.h"

namespace ModuleGraphicObject {

namespace {

// Module name carried by every Trace in this file.
const QString kObject = QStringLiteral("Module - ModuleGraphicObject");

// Each object is fully initialized before it leaves, so a collection or panel never receives one
// with default values.
std::shared_ptr<ClassGraphicObject> makeObject(int32_t objectType, double x1Value, double y1Value,
                                               double x2Value, double y2Value, int16_t lineWidth,
                                               int32_t objectColor, bool doShow, double objectWidth,
                                               double objectHeight, const QString &code) {
    auto object = std::make_shared<ClassGraphicObject>();
    object->initialize(objectType, x1Value, y1Value, x2Value, y2Value, lineWidth, objectColor, doShow,
                       objectWidth, objectHeight, code);
    return object;
}

} // namespace

void addGraphicObjectToCollection(GraphicObjectCollection &collection, int32_t objectType, double x1Value,
                                  double y1Value, double x2Value, double y2Value, int16_t lineWidth,
                                  int32_t objectColor, bool doShow, double objectWidth, double objectHeight,
                                  const QString &code) {
    ModuleError::Trace t(kObject, QStringLiteral("addGraphicObjectToCollection"));
    collection.push_back(makeObject(objectType, x1Value, y1Value, x2Value, y2Value, lineWidth, objectColor,
                                    doShow, objectWidth, objectHeight, code));
}

void addGraphicObjectToUsersismogram(UserSismogram *panel, int32_t objectType, double x1Value, double y1Value,
                                     double x2Value, double y2Value, int16_t lineWidth, int32_t objectColor,
                                     bool doShow, double objectWidth, double objectHeight,
                                     const QString &code) {
    ModuleError::Trace t(kObject, QStringLiteral("addGraphicObjectToUsersismogram"));
    if (!panel)
        return;
    panel->addToCollectionGraphicObject(makeObject(objectType, x1Value, y1Value, x2Value, y2Value, lineWidth,
                                                   objectColor, doShow, objectWidth, objectHeight, code));
}

void modifyAndDrawGraphicObject(UserSismogram *panel, double x1Value, double y1Value, double x2Value,
                                double y2Value, int16_t showMode, const QString &codeOfObject) {
    ModuleError::Trace t(kObject, QStringLiteral("modifyAndDrawGraphicObject"));
    // A null panel short-circuits here, so getGraphicObject is never called on it; a null result
    // also stops before any change.
    const auto object = panel ? panel->getGraphicObject(codeOfObject) : nullptr;
    if (!object)
        return;
    // Coordinates are set before visibility, so the draw below places the object at its new
    // position.
    object->modifyValues(x1Value, y1Value, x2Value, y2Value);
    if (showMode == 0)
        object->hideObject();
    else if (showMode == 1)
        object->showObject();
    // Drawn for every showMode, so a value such as 2 still moves and redraws the object in its
    // current visibility.
    panel->drawGraphicObject(codeOfObject);
}

namespace {
// Only visibility changes here; the coordinates stay as they were before the redraw.
void setShownAndDraw(UserSismogram *panel, const QString &codeOfObject, bool shown) {
    const auto object = panel ? panel->getGraphicObject(codeOfObject) : nullptr;
    if (!object)
        return;
    if (shown)
        object->showObject();
    else
        object->hideObject();
    panel->drawGraphicObject(codeOfObject);
}
} // namespace

void hideAndDrawGraphicObject(UserSismogram *panel, const QString &codeOfObject) {
    ModuleError::Trace t(kObject, QStringLiteral("hideAndDrawGraphicObject"));
    setShownAndDraw(panel, codeOfObject, false);
}

void showAndDrawGraphicObject(UserSismogram *panel, const QString &codeOfObject) {
    ModuleError::Trace t(kObject, QStringLiteral("showAndDrawGraphicObject"));
    setShownAndDraw(panel, codeOfObject, true);
}

} // namespace ModuleGraphicObject
