#pragma once
// The language of one window or object (0 English, 1 Italian): picks a text from
// an (English, Italian) pair, sets captions at load, and writes numbers with "."
// as the decimal separator whatever the system locale.

#include <QString>

class QObject;

class ClassString {
public:
    ClassString() = default;

    int lingua() const { return m_lingua; }
    void setLingua(int lingua) { m_lingua = lingua; }
    QString versione() const;

    // The text of the current language; empty for a code other than 0 and 1.
    QString seleziona(const QString &stringaInglese, const QString &stringaItaliana) const;
    // The control keeps its designed (English) caption in English and takes the
    // Italian one in Italian. The caption is the control's "text" property
    // (labels, buttons, actions), else its "title" (group boxes, menus), else
    // its window title.
    void setCaption(QObject *controlHandle, const QString &italianString) const;
    // The number by the pattern ("0.00", "#0.######", " 00.0", ...) with "." as
    // the decimal point.
    QString getFormatInUsa(double expression, const QString &formatString) const;

private:
    int m_lingua = 0;
};
