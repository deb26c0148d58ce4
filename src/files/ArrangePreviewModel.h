#pragma once
// What the merge-order preview shows and answers: the channel slots of the
// joined recording coloured by the recording they come from, the slot each
// recording's pointer aims at, the order the user chose and the file names
// fitted into their labels.
//
// The first recording (NomeFile1) is always cyan and the second red; the order
// says which of them is placed first. Slots count from 0.

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

class ArrangePreviewModel {
public:
    // Set by the caller.
    QString tipo;             // "6" interlace, "5" walkaway
    QString NomeFile1;        // full name of the recording higher in the list
    QString NomeFile2;        // and of the other one
    int16_t numerocanali = 0; // channels of the joined recording

    static QColor firstFileColor() { return QColor(0, 255, 255); }
    static QColor secondFileColor() { return QColor(255, 0, 0); }

    // Back to ("0", "1"): the first recording placed first.
    void resetOrder() { m_swapped = false; }
    void swapOrder() { m_swapped = !m_swapped; }
    bool swapped() const { return m_swapped; }
    // "0" CR LF "1" or "1" CR LF "0": what Ok hands back.
    QString orderText() const;

    // True for a layout the preview knows how to draw.
    bool drawable() const { return tipo == QLatin1String("6") || tipo == QLatin1String("5"); }
    // The colour of a slot (drawable layouts only).
    QColor slotColor(int slot) const;
    // The centres of the first slots of the two recordings' channels, in a
    // picture `width` wide: for NomeFile1 and for NomeFile2.
    double firstFilePointer(double width) const;
    double secondFilePointer(double width) const;

    // The caption of a label `labelWidth` wide for a full name: the file name
    // when it fits, else "..." and the longest tail of the full name that fits.
    static QString fitFileName(const QString &fullName, const std::function<int(const QString &)> &widthOf,
                               int labelWidth);

private:
    // Centre of the first slot of the recording placed first (true) or second.
    double pointerOf(bool placedFirst, double width) const;

    bool m_swapped = false;
};
