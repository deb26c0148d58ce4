/*
 * Implements the twip-based control handles and the proportional re-layout declared in
 * ClassControls.h. A widget is wrapped in a WidgetGeometry that turns its pixel rectangle into
 * twips and back. add2 reads the control's rectangle once and registers it, addVirtual registers a
 * rectangle with no control, and both end in addItem. resize2 needs setParentFormDimensions first:
 * it measures the window's growth against that reference size and places each entry from its base
 * rectangle. copyPosition hands a virtual entry's current rectangle to a real control, and modify2
 * replaces the base of a registered real control for the next resize2.
 */
#include "ClassControls.h"

#include "ModuleError.h"
#include "Vb.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - ClassControls");
constexpr double kTwips = 15.0;

// Converts to whole pixels: 1507 twips is 100.47 pixels and becomes 100. The clamp to ±1e8 pixels
// keeps the conversion to int in range for any finite double.
int toPixels(double twips) {
    return static_cast<int>(std::nearbyint(std::clamp(twips / kTwips, -1e8, 1e8)));
}
} // namespace

// --- WidgetGeometry ------------------------------------------------------------

double WidgetGeometry::left() const {
    // Reads give 0 once the widget is destroyed, because the QPointer then holds null, so a handle
    // whose widget is gone reports an empty rectangle.
    return m_widget ? m_widget->x() * kTwips : 0;
}

double WidgetGeometry::top() const {
    return m_widget ? m_widget->y() * kTwips : 0;
}

double WidgetGeometry::width() const {
    return m_widget ? m_widget->width() * kTwips : 0;
}

double WidgetGeometry::height() const {
    return m_widget ? m_widget->height() * kTwips : 0;
}

// Writes to a destroyed widget do nothing; each setter keeps the other coordinate of its pair as
// the widget has it.
void WidgetGeometry::setLeft(double v) {
    if (m_widget)
        m_widget->move(toPixels(v), m_widget->y());
}

void WidgetGeometry::setTop(double v) {
    if (m_widget)
        m_widget->move(m_widget->x(), toPixels(v));
}

// A negative width is clamped to 0 pixels.
void WidgetGeometry::setWidth(double v) {
    if (m_widget)
        m_widget->resize(std::max(0, toPixels(v)), m_widget->height());
}

void WidgetGeometry::setHeight(double v) {
    if (m_widget)
        m_widget->resize(m_widget->width(), std::max(0, toPixels(v)));
}

// --- ClassControls -------------------------------------------------------------

int32_t ClassControls::twipsWidth(const QWidget *w) {
    // Pixel size times 15. A null widget counts as 0, which setParentFormDimensions would store as
    // a reference that makes resize2 return at once.
    return w ? static_cast<int32_t>(w->width() * kTwips) : 0;
}

int32_t ClassControls::twipsHeight(const QWidget *w) {
    return w ? static_cast<int32_t>(w->height() * kTwips) : 0;
}

// The reference size is the window size the registered rectangles belong to; resize2 measures
// growth against it.
void ClassControls::setParentFormDimensions(int32_t formWidth, int32_t formHeight) {
    ModuleError::Trace t(kObject, QStringLiteral("setParentFormDimensions"));
    m_formWidth = formWidth;
    m_formHeight = formHeight;
}

void ClassControls::add2(QWidget *newControl, double resizeLeft, double resizeWidth, double resizeTop,
                         double resizeHeight) {
    // The entry shares the handle, so the WidgetGeometry lives as long as the registration.
    add2(std::make_shared<WidgetGeometry>(newControl), resizeLeft, resizeWidth, resizeTop, resizeHeight);
}

void ClassControls::add2(std::shared_ptr<ControlGeometry> newControl, double resizeLeft, double resizeWidth,
                         double resizeTop, double resizeHeight) {
    ModuleError::Trace t(kObject, QStringLiteral("add2"));
    // A null handle registers nothing.
    if (!newControl)
        return;
    // The control's rectangle at this moment becomes both its base and its original rectangle;
    // later moves made by other code are not seen by resize2.
    const auto left = static_cast<float>(newControl->left());
    const auto top = static_cast<float>(newControl->top());
    const auto width = static_cast<float>(newControl->width());
    const auto height = static_cast<float>(newControl->height());
    addItem(std::move(newControl), -1, left, top, width, height, resizeLeft, resizeWidth, resizeTop,
            resizeHeight);
}

void ClassControls::addVirtual(int16_t virtualCode, float virtualLeft, float virtualTop, float virtualWidth,
                               float virtualHeight, double resizeLeft, double resizeWidth, double resizeTop,
                               double resizeHeight) {
    ModuleError::Trace t(kObject, QStringLiteral("addVirtual"));
    // A virtual entry has no handle; resize2 keeps its computed rectangle in the entry, where
    // copyPosition reads it.
    addItem(nullptr, virtualCode, virtualLeft, virtualTop, virtualWidth, virtualHeight, resizeLeft,
            resizeWidth, resizeTop, resizeHeight);
}

void ClassControls::addItem(std::shared_ptr<ControlGeometry> control, int16_t code, float left, float top,
                            float width, float height, double resizeLeft, double resizeWidth,
                            double resizeTop, double resizeHeight) {
    ModuleError::Trace t(kObject, QStringLiteral("addItem"));
    auto entry = std::make_unique<ClassControl>();
    entry->setControlHandle(std::move(control));
    entry->controlHeight = Vb::clng(height);
    entry->controlLeft = Vb::clng(left);
    entry->controlTop = Vb::clng(top);
    entry->controlWidth = Vb::clng(width);
    entry->controlResizeHeight = resizeHeight;
    entry->controlResizeLeft = resizeLeft;
    entry->controlResizeTop = resizeTop;
    entry->controlResizeWidth = resizeWidth;
    // The code is kept as decimal text and read back with Vb::val in copyPosition; real controls
    // carry -1.
    entry->virtualControlCode = QString::number(code);
    // The originals equal the registered rectangle. resize2 computes virtual entries from them,
    // while modify2 changes only the control fields, so for real controls modify2 moves the base.
    entry->originalLeft = entry->controlLeft;
    entry->originalTop = entry->controlTop;
    entry->originalWidth = entry->controlWidth;
    entry->originalHeight = entry->controlHeight;
    m_entries.push_back(std::move(entry));
}

void ClassControls::modify2(const void *controlToModify, int32_t controlLeft, int32_t controlTop,
                            int32_t controlWidth, int32_t controlHeight) {
    ModuleError::Trace t(kObject, QStringLiteral("modify2"));
    if (!controlToModify)
        return;
    // Every entry with that identity is updated, so a control registered twice gets the new
    // rectangle in both. Virtual entries have no handle and never match.
    for (auto &e : m_entries) {
        const auto handle = e->controlHandle();
        if (handle && handle->identity() == controlToModify) {
            e->controlLeft = controlLeft;
            e->controlTop = controlTop;
            e->controlWidth = controlWidth;
            e->controlHeight = controlHeight;
        }
    }
}

void ClassControls::resize2(int32_t parentWidth, int32_t parentHeight) {
    ModuleError::Trace t(kObject, QStringLiteral("resize2"));
    // Without a reference size (never set, or a zero dimension) no growth can be measured, so
    // nothing moves.
    if (m_formWidth == 0 || m_formHeight == 0)
        return;
    // Growth in twips: a reference width of 11475 and a new width of 13475 give dW = 2000.
    const double dW = static_cast<double>(parentWidth) - m_formWidth;
    const double dH = static_cast<double>(parentHeight) - m_formHeight;
    // The running number labels each edge that is written, in order, for the step trace.
    int line = 0;
    for (auto &entry : m_entries) {
        ClassControl &e = *entry;
        const auto handle = e.controlHandle();
        // Virtual entries: each edge with a non-zero factor is recomputed from the original
        // rectangle. With dW 2000, a left of 300 and factor 0.5 give 1300, and a width of 5000 and
        // factor 1 give 7000. An edge with factor 0 keeps its value.
        if (!handle) {
            if (e.controlResizeLeft != 0)
                t.step(++line, [&] { e.controlLeft = Vb::clng(dW * e.controlResizeLeft + e.originalLeft); });
            if (e.controlResizeWidth != 0)
                t.step(++line, [&] {
                    // setDimension turns a negative width, from a window shrunk far below the
                    // reference, into 0.
                    e.controlWidth = setDimension(Vb::clng(dW * e.controlResizeWidth + e.originalWidth));
                });
            if (e.controlResizeTop != 0)
                t.step(++line, [&] { e.controlTop = Vb::clng(dH * e.controlResizeTop + e.originalTop); });
            if (e.controlResizeHeight != 0)
                t.step(++line, [&] {
                    e.controlHeight = setDimension(Vb::clng(dH * e.controlResizeHeight + e.originalHeight));
                });
        } else {
            // Real controls are placed from the base kept in the entry, not from where the widget
            // stands, so each resize starts from the same numbers. An edge with factor 0 is not
            // written.
            if (e.controlResizeLeft != 0)
                t.step(++line, [&] { handle->setLeft(dW * e.controlResizeLeft + e.controlLeft); });
            if (e.controlResizeWidth != 0)
                t.step(++line, [&] {
                    handle->setWidth(setDimension(Vb::clng(dW * e.controlResizeWidth + e.controlWidth)));
                });
            if (e.controlResizeTop != 0)
                t.step(++line, [&] { handle->setTop(dH * e.controlResizeTop + e.controlTop); });
            if (e.controlResizeHeight != 0)
                t.step(++line, [&] {
                    handle->setHeight(setDimension(Vb::clng(dH * e.controlResizeHeight + e.controlHeight)));
                });
        }
    }
}

void ClassControls::copyPosition(int16_t virtualSource, QWidget *controlDestination) {
    if (!controlDestination)
        return;
    // A temporary handle used for this call only; it is not registered.
    WidgetGeometry g(controlDestination);
    copyPosition(virtualSource, g);
}

void ClassControls::copyPosition(int16_t virtualSource, ControlGeometry &controlDestination) {
    ModuleError::Trace t(kObject, QStringLiteral("copyPosition"));
    for (auto &e : m_entries) {
        // Every entry whose code matches is copied in registration order, so with duplicate codes
        // the last one wins.
        if (Vb::val(e->virtualControlCode) == virtualSource) {
            controlDestination.setHeight(e->controlHeight);
            controlDestination.setLeft(e->controlLeft);
            controlDestination.setTop(e->controlTop);
            controlDestination.setWidth(e->controlWidth);
        }
    }
}
