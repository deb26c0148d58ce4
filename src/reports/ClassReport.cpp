/*
 * Gathers what a survey report needs and turns the descriptive survey fields into text. The
 * gathered data comprises shared pointers to the original, processed and stacked recordings and
 * their graphics, the muting values and NMO list, a velocity spectrum with its ranges, and the
 * depth graphics with a layer table and a note. initializeWithDictionary and toString are the two
 * directions of one key=value text. toString writes one line per field and splits each note at
 * CRLF into repeated keys; the reader joins repeated note keys back with CRLF. The get accessors
 * read the processed recording through processed(), which raises runtime error 91 when none has
 * been set.
 */
#include "ClassReport.h"

#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassOrvanoGraphic.h"
#include "ModuleError.h"

namespace {

const QString kObject = QStringLiteral("Class - ClassReport");
const QString kCrLf = QStringLiteral("\r\n");

// One value on one line: a line break typed into a single-line field would
// otherwise start a line of its own, which the reader takes as a key.
QString oneLine(QString value) {
    // CRLF is replaced first so one break gives one blank: "a\r\nb" becomes "a b", not "a  b".
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

void appendLine(QString &text, const QString &key, const QString &value) {
    // Every line ends with CRLF, the last one included.
    text += key;
    text += QLatin1Char('=');
    text += value;
    text += kCrLf;
}

void appendNote(QString &text, const QString &key, const QString &note) {
    // An empty note writes no line at all, whereas each single field always writes its key, even
    // when empty.
    if (note.isEmpty())
        return;
    // Each CRLF piece becomes its own line under the same key: "one\r\ntwo" gives "Initial
    // note=one" and "Initial note=two". A lone \r or \n left inside a piece becomes a blank.
    for (const QString &piece : note.split(kCrLf))
        appendLine(text, key, oneLine(piece));
}

} // namespace

void ClassReport::initialize(std::shared_ptr<ClassFileOrvano> fileOrvanoOriginal,
                             std::shared_ptr<ClassFileOrvano> fileOrvanoProcessed,
                             std::shared_ptr<ClassOrvanoGraphic> graphicOrvano,
                             const std::vector<int32_t> &muting, std::shared_ptr<NmoList> nmos) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_fileOrvanoOriginal = std::move(fileOrvanoOriginal);
    m_fileOrvanoProcessed = std::move(fileOrvanoProcessed);
    m_graphicOrvano = std::move(graphicOrvano);
    // Only the muting values are taken by value; the recordings, graphic and NMO list stay shared
    // with the caller.
    m_muting = muting;
    m_nmos = std::move(nmos);
}

void ClassReport::initializeVelocitySpectrum(const ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrum,
                                             double lowestEnergy, double highestEnergy, double lowestTime,
                                             double highestTime, double lowestVelocity,
                                             double highestVelocity, double velocityStep) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeVelocitySpectrum"));
    m_spectrum = spectrum;
    m_lowestEnergy = lowestEnergy;
    m_highestEnergy = highestEnergy;
    m_lowestTime = lowestTime;
    m_highestTime = highestTime;
    m_lowestVelocity = lowestVelocity;
    m_highestVelocity = highestVelocity;
    m_velocityStep = velocityStep;
}

void ClassReport::initializeDepth(std::shared_ptr<ClassFileOrvano> fileOrvano,
                                  std::shared_ptr<ClassOrvanoGraphic> graphicOrvano,
                                  std::shared_ptr<ClassGraphic> graphicLayerByTime,
                                  std::shared_ptr<ClassGraphic> graphicDepth,
                                  std::shared_ptr<ClassGraphic> graphicLayer, const TextTable &layerTable,
                                  const QString &note) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeDepth"));
    // These go to the stacked members, separate from the recordings set by initialize; the note
    // goes to m_note2.
    m_fileOrvanoStacked = std::move(fileOrvano);
    m_graphicOrvanoStacked = std::move(graphicOrvano);
    m_graphicLayerByTime = std::move(graphicLayerByTime);
    m_graphicDepth = std::move(graphicDepth);
    m_graphicLayer = std::move(graphicLayer);
    m_layersTable = layerTable;
    m_note2 = note;
}

void ClassReport::setNote(QString &note, const QString &text, bool append) {
    if (!append) {
        note = text;
        return;
    }
    // CRLF joins only onto a note that already has text: "" then "a" gives "a", and "a" then "b"
    // gives "a\r\nb".
    if (!note.isEmpty())
        note += kCrLf;
    note += text;
}

void ClassReport::initializeWithDictionary(const std::vector<ModuleVariable::DictionaryRow> &dictionary) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeWithDictionary"));
    // Every field is cleared first, so a key missing from the dictionary does not keep an older
    // value.
    for (QString *text : {&m_address, &m_altitude, &m_caption, &m_city, &m_coordinate, &m_customer,
                          &m_surveyDate, &m_esecutore, &m_latitude, &m_locality, &m_longitude, &m_initialNote,
                          &m_finalNote, &m_photo, &m_sensor, &m_weather})
        text->clear();
    // Row 0 is skipped, and each row needs at least a key and a value.
    for (size_t row = 1; row < dictionary.size(); ++row) {
        const QString &key = dictionary[row][0];
        const QString &value = dictionary[row][1];
        // Keys match exactly, with case. Unknown keys are ignored, and a repeated single-value key
        // keeps its last value. "Note" and "Initial note" both add to the initial note.
        if (key == QLatin1String("Address"))
            m_address = value;
        else if (key == QLatin1String("Altitude"))
            m_altitude = value;
        else if (key == QLatin1String("Caption"))
            m_caption = value;
        else if (key == QLatin1String("City"))
            m_city = value;
        else if (key == QLatin1String("Coordinate"))
            m_coordinate = value;
        else if (key == QLatin1String("Customer"))
            m_customer = value;
        else if (key == QLatin1String("Date"))
            m_surveyDate = value;
        else if (key == QLatin1String("Contractor"))
            m_esecutore = value;
        else if (key == QLatin1String("Latitude"))
            m_latitude = value;
        else if (key == QLatin1String("Place"))
            m_locality = value;
        else if (key == QLatin1String("Longitude"))
            m_longitude = value;
        else if (key == QLatin1String("Initial note") || key == QLatin1String("Note"))
            setNote(m_initialNote, value, true);
        else if (key == QLatin1String("Final note"))
            setNote(m_finalNote, value, true);
        else if (key == QLatin1String("Photo"))
            m_photo = value;
        else if (key == QLatin1String("Sensor"))
            m_sensor = value;
        else if (key == QLatin1String("Weather"))
            m_weather = value;
    }
}

QString ClassReport::toString() const {
    ModuleError::Trace t(kObject, QStringLiteral("toString"));
    // Fields are written in a fixed order that matches the keys the dictionary reader accepts,
    // notes included.
    QString text;
    appendLine(text, QStringLiteral("Address"), oneLine(m_address));
    appendLine(text, QStringLiteral("Altitude"), oneLine(m_altitude));
    appendLine(text, QStringLiteral("Caption"), oneLine(m_caption));
    appendLine(text, QStringLiteral("City"), oneLine(m_city));
    appendLine(text, QStringLiteral("Coordinate"), oneLine(m_coordinate));
    appendLine(text, QStringLiteral("Customer"), oneLine(m_customer));
    appendLine(text, QStringLiteral("Date"), oneLine(m_surveyDate));
    appendLine(text, QStringLiteral("Contractor"), oneLine(m_esecutore));
    appendLine(text, QStringLiteral("Latitude"), oneLine(m_latitude));
    appendLine(text, QStringLiteral("Place"), oneLine(m_locality));
    appendLine(text, QStringLiteral("Longitude"), oneLine(m_longitude));
    appendNote(text, QStringLiteral("Initial note"), m_initialNote);
    appendNote(text, QStringLiteral("Final note"), m_finalNote);
    appendLine(text, QStringLiteral("Photo"), oneLine(m_photo));
    appendLine(text, QStringLiteral("Sensor"), oneLine(m_sensor));
    appendLine(text, QStringLiteral("Weather"), oneLine(m_weather));
    return text;
}

const ClassFileOrvano &ClassReport::processed() const {
    // Every get accessor below goes through here, so each one throws while no processed recording
    // is set.
    if (!m_fileOrvanoProcessed)
        throw ModuleError::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    return *m_fileOrvanoProcessed;
}

QString ClassReport::getNumberOfShots() const {
    ModuleError::Trace t(kObject, QStringLiteral("getNumberOfShots"));
    const ClassFileOrvano &f = processed();
    // A CMP stacking recording reports its channel count as the number of shots; any other reports
    // one shot.
    return f.isCmpStackingType() ? QString::number(f.numerocanali()) : QStringLiteral("1");
}

QString ClassReport::getNumberOfChannels() const {
    ModuleError::Trace t(kObject, QStringLiteral("getNumberOfChannels"));
    return QString::number(processed().numerocanali());
}

QString ClassReport::getFolding() const {
    ModuleError::Trace t(kObject, QStringLiteral("getFolding"));
    const ClassFileOrvano &f = processed();
    // The same test gives the fold: the channel count for CMP stacking, "-" otherwise.
    return f.isCmpStackingType() ? QString::number(f.numerocanali()) : QStringLiteral("-");
}

QString ClassReport::getNumberOfCmps() const {
    ModuleError::Trace t(kObject, QStringLiteral("getNumberOfCmps"));
    return processed().isCmpStackingType() ? QStringLiteral("1") : QStringLiteral("-");
}

QString ClassReport::getSps() const {
    ModuleError::Trace t(kObject, QStringLiteral("getSps"));
    return QString::number(processed().sps());
}

double ClassReport::getLength() const {
    ModuleError::Trace t(kObject, QStringLiteral("getLength"));
    const ClassFileOrvano &f = processed();
    // Zero samples per second raises error 11 before getTimeLen is called.
    if (f.sps() == 0)
        throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));
    return f.getTimeLen();
}
