#pragma once
// A point of a chart: a pair of numbers, (0, 0) until it is initialised.

class ClassPoint {
public:
    ClassPoint() = default;
    ClassPoint(double xValue, double yValue) : m_x(xValue), m_y(yValue) {}
    void initialize(double xValue, double yValue) {
        m_x = xValue;
        m_y = yValue;
    }
    double xValue() const { return m_x; }
    double yValue() const { return m_y; }
    bool operator==(const ClassPoint &) const = default;

private:
    double m_x = 0;
    double m_y = 0;
};
