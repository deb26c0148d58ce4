#pragma once
// The depth controls of the classic downhole survey: the maximum depth, the
// step and the current depth, each held in tenths of a metre from 0 to 999
// (0 to 99.9 m), and the direction the survey runs in. The window's scroll
// bars show these values; the texts follow them ("00.0", "." as separator).
//
// Typed values are refused above 99.9 and below 0 (a text that is no number
// reads 0); programme moves are held within the range without a message.

#include <QString>

class DepthControls {
public:
    enum class Value { maximum, step, current };
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 999;

    int value(Value v) const;
    // Held within the range.
    void setValue(Value v, int tenths);
    QString text(Value v) const;
    static QString textOf(int tenths);
    // limita: the value held within 0 .. 999 (any real number, so a remembered
    // depth far outside the range is held too).
    static int limita(double tenths);

    bool isDownTop() const { return m_downTop; }
    void setDownTop(bool on) { m_downTop = on; }

    // A typed value: false (after its message under the value's title) when it
    // is refused, and the value stays; otherwise the value becomes the typed
    // number in tenths, rounded half to even.
    bool validate(Value v, const QString &typed, int language);
    // "Previous Step": one step against the direction, held within the range.
    void previousStep();
    // The depth advance ("Next step", and after S-left in "Next Depth"): one
    // step in the direction. False, after its message, when the survey has
    // reached its end: Down -> Top at 0; Top -> Down beyond the maximum depth
    // (compared before the range holds it, so at 99.9 m it ends too).
    bool nextDepth(int language);
    // "Set to max".
    void setToMax() { m_current = m_maximum; }
    // Restores remembered texts (empty ones are skipped), held within the range.
    void restore(const QString &current, const QString &maximum, const QString &step);

private:
    int &ref(Value v);
    int m_maximum = 0;
    int m_step = 0;
    int m_current = 0;
    bool m_downTop = true;
};
