#pragma once
// One entry of a window's proportional re-layout (see ClassControls): a real
// control or a named virtual rectangle, with its registered rectangle and the
// four shares of the window's growth that move and stretch it. Sizes are in the
// window's units, twips (15 per pixel).

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

// What the re-layout reads and sets on a control: its rectangle in twips.
class ControlGeometry {
public:
    virtual ~ControlGeometry() = default;
    virtual double left() const = 0;
    virtual double top() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual void setLeft(double v) = 0;
    virtual void setTop(double v) = 0;
    virtual void setWidth(double v) = 0;
    virtual void setHeight(double v) = 0;
    // What makes two handles the same control (the widget, for a widget).
    virtual const void *identity() const { return this; }
};

// A widget's rectangle in twips: 15 twips per pixel, positions rounded to the
// nearest pixel when set.
class WidgetGeometry : public ControlGeometry {
public:
    explicit WidgetGeometry(QWidget *widget) : m_widget(widget) {}
    double left() const override;
    double top() const override;
    double width() const override;
    double height() const override;
    void setLeft(double v) override;
    void setTop(double v) override;
    void setWidth(double v) override;
    void setHeight(double v) override;
    const void *identity() const override { return m_widget.data(); }
    QWidget *widget() const { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};

class ClassControl {
public:
    int32_t originalLeft = 0, originalTop = 0, originalWidth = 0, originalHeight = 0;
    int32_t controlLeft = 0, controlTop = 0, controlWidth = 0, controlHeight = 0;
    double controlResizeLeft = 0, controlResizeWidth = 0, controlResizeTop = 0, controlResizeHeight = 0;
    QString virtualControlCode;

    QString versione() const { return QStringLiteral("classControl v.01.02 (23-04-2014)"); }
    // The registered control; none for a virtual entry.
    std::shared_ptr<ControlGeometry> controlHandle() const { return m_handle; }
    void setControlHandle(std::shared_ptr<ControlGeometry> handle) { m_handle = std::move(handle); }

private:
    std::shared_ptr<ControlGeometry> m_handle;
};
