#pragma once
// Proportional re-layout of a resizable window. Each control (or virtual
// rectangle) is registered once with four factors: the share of the window's
// change in width that moves its left edge and that widens it, and the share of
// the change in height that moves its top edge and that makes it taller. On
// every resize the window hands its new size to resize2, which places every
// entry again from its registered rectangle, so rounding never adds up.
//
// All sizes are in the window's units, twips (15 per pixel).

#include "ClassControl.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

class ClassControls {
public:
    ClassControls() = default;

    QString versione() const { return QStringLiteral("classControls v.01.02 (23-04-2014)"); }
    void setParentFormDimensions(int32_t formWidth, int32_t formHeight);
    void modify2(const void *controlToModify, int32_t controlLeft, int32_t controlTop, int32_t controlWidth,
                 int32_t controlHeight);
    void resize2(int32_t parentWidth, int32_t parentHeight);
    void add2(QWidget *newControl, double resizeLeft, double resizeWidth, double resizeTop,
              double resizeHeight);
    void add2(std::shared_ptr<ControlGeometry> newControl, double resizeLeft, double resizeWidth,
              double resizeTop, double resizeHeight);
    void addVirtual(int16_t virtualCode, float virtualLeft, float virtualTop, float virtualWidth,
                    float virtualHeight, double resizeLeft, double resizeWidth, double resizeTop,
                    double resizeHeight);
    void copyPosition(int16_t virtualSource, QWidget *controlDestination);
    void copyPosition(int16_t virtualSource, ControlGeometry &controlDestination);

    int32_t referenceWidth() const { return m_formWidth; }
    int32_t referenceHeight() const { return m_formHeight; }
    const std::vector<std::unique_ptr<ClassControl>> &entries() const { return m_entries; }

    // A widget's size in twips, for setParentFormDimensions and resize2.
    static int32_t twipsWidth(const QWidget *w);
    static int32_t twipsHeight(const QWidget *w);

private:
    static int32_t setDimension(int32_t value) { return value < 0 ? 0 : value; }
    void addItem(std::shared_ptr<ControlGeometry> control, int16_t code, float left, float top, float width,
                 float height, double resizeLeft, double resizeWidth, double resizeTop, double resizeHeight);

    int32_t m_formWidth = 0;
    int32_t m_formHeight = 0;
    std::vector<std::unique_ptr<ClassControl>> m_entries;
};
