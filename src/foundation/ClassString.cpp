/*
 * Picks between an English and an Italian text by the stored language code through lGetString,
 * which turns any code other than 0 or 1 into an empty text. setCaption looks up the caption
 * property by name through Qt's meta-object system.
 */
#include "ClassString.h"

#include "ModuleError.h"
#include "Vb.h"

#include <QObject>
#include <QVariant>

namespace {

const QString kObject = QStringLiteral("Class - classstring");

QString lGetString(int lingua, const QString &english, const QString &italian) {
    ModuleError::Trace t(kObject, QStringLiteral("lGetString"));
    switch (lingua) {
    case 0:
        return english;
    case 1:
        return italian;
    default:
        return QString();
    }
}

const char *captionProperty(const QObject *control) {
    // The first of the three names that the control's class declares wins, so a widget having both
    // text and windowTitle gets its text changed.
    for (const char *name : {"text", "title", "windowTitle"})
        if (control->metaObject()->indexOfProperty(name) >= 0)
            return name;
    return nullptr;
}

} // namespace

QString ClassString::versione() const {
    return QStringLiteral("classstring v.01.00 (26-05-2011)");
}

QString ClassString::seleziona(const QString &stringaInglese, const QString &stringaItaliana) const {
    ModuleError::Trace t(kObject, QStringLiteral("seleziona"));
    return lGetString(m_lingua, stringaInglese, stringaItaliana);
}

void ClassString::setCaption(QObject *controlHandle, const QString &italianString) const {
    ModuleError::Trace t(kObject, QStringLiteral("setCaption"));
    if (!controlHandle)
        throw ModuleError::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    const char *property = captionProperty(controlHandle);
    if (!property)
        throw ModuleError::RuntimeError(438,
                                        QStringLiteral("Object doesn't support this property or method"));
    // The current caption is taken as the English text, so in English it is written back unchanged
    // and in Italian it is replaced.
    const QString english = controlHandle->property(property).toString();
    controlHandle->setProperty(property, lGetString(m_lingua, english, italianString));
}

QString ClassString::getFormatInUsa(double expression, const QString &formatString) const {
    ModuleError::Trace t(kObject, QStringLiteral("getFormatInUsa"));
    QString out = Vb::format(expression, formatString);
    // Every comma becomes a point, so a formatted 3,14 comes out as 3.14.
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}
