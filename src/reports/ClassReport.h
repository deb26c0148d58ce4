#pragma once
// Everything one PDF report prints: the sixteen header texts that the user
// types in the report header dialog, and shared references to the results of
// the analysis that produced it (recordings, their view settings, the NMO
// picks, the velocity spectrum, the depth charts and the layer table). One
// class serves both report kinds, the reflection (PLOV) and the single
// recording (ZUL) report.
//
// The analysis windows fill it in three independent groups: initialize (with
// initializeVelocitySpectrum in the reflection analysis), initializeDepth, and
// the header texts through initializeWithDictionary and the setters. A group is
// only ever replaced, never emptied. Arrays are copied on the way in and out;
// objects are shared and kept alive while the report holds them.
//
// The header file ("PLOVReport.ini", "ZULReport.ini") is the text of toString:
// key=value lines ended by CR LF, values as typed (no escapes), a note as one
// line per note line under the note's key. A single-valued text is always
// written on one line (its line breaks become blanks), so no typed text can add
// keys of its own.

#include "ClassNormalMoveOut.h"
#include "ModuleVariable.h"
#include "MoveOut.h"

#include <QString>
#include <memory>
#include <vector>

class ClassFileOrvano;
class ClassGraphic;
class ClassOrvanoGraphic;

using NmoList = std::vector<ClassNormalMoveOut>;
// Cells by (row, column) from 0; row 0 holds the headings.
using TextTable = std::vector<std::vector<QString>>;

class ClassReport {
public:
    // ---- Analysis data ----------------------------------------------------------
    void initialize(std::shared_ptr<ClassFileOrvano> fileOrvanoOriginal,
                    std::shared_ptr<ClassFileOrvano> fileOrvanoProcessed,
                    std::shared_ptr<ClassOrvanoGraphic> graphicOrvano, const std::vector<int32_t> &muting,
                    std::shared_ptr<NmoList> nmos);
    void initializeVelocitySpectrum(const ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrum,
                                    double lowestEnergy, double highestEnergy, double lowestTime,
                                    double highestTime, double lowestVelocity, double highestVelocity,
                                    double velocityStep);
    void initializeDepth(std::shared_ptr<ClassFileOrvano> fileOrvano,
                         std::shared_ptr<ClassOrvanoGraphic> graphicOrvano,
                         std::shared_ptr<ClassGraphic> graphicLayerByTime,
                         std::shared_ptr<ClassGraphic> graphicDepth,
                         std::shared_ptr<ClassGraphic> graphicLayer, const TextTable &layerTable,
                         const QString &note);

    std::shared_ptr<ClassFileOrvano> fileOrvanoOriginal() const { return m_fileOrvanoOriginal; }
    std::shared_ptr<ClassFileOrvano> fileOrvanoProcessed() const { return m_fileOrvanoProcessed; }
    std::shared_ptr<ClassOrvanoGraphic> graphicOrvano() const { return m_graphicOrvano; }
    std::vector<int32_t> muting() const { return m_muting; }
    std::shared_ptr<NmoList> nmos() const { return m_nmos; }
    ModuleElaborazioniFormeDOnda::VelocitySpectrum spectrum() const { return m_spectrum; }
    // The spectrum without a copy, for drawing it.
    const ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrumView() const { return m_spectrum; }
    // False until initializeVelocitySpectrum hands in a computed spectrum.
    bool hasSpectrum() const { return !m_spectrum.velocities().empty() && !m_spectrum.times().empty(); }
    double lowestEnergy() const { return m_lowestEnergy; }
    double highestEnergy() const { return m_highestEnergy; }
    double lowestTime() const { return m_lowestTime; }
    double highestTime() const { return m_highestTime; }
    double lowestVelocity() const { return m_lowestVelocity; }
    double highestVelocity() const { return m_highestVelocity; }
    double velocityStep() const { return m_velocityStep; }
    std::shared_ptr<ClassFileOrvano> fileOrvanoStacked() const { return m_fileOrvanoStacked; }
    std::shared_ptr<ClassOrvanoGraphic> graphicOrvanoStacked() const { return m_graphicOrvanoStacked; }
    std::shared_ptr<ClassGraphic> graphicLayerByTime() const { return m_graphicLayerByTime; }
    std::shared_ptr<ClassGraphic> graphicDepth() const { return m_graphicDepth; }
    std::shared_ptr<ClassGraphic> graphicLayer() const { return m_graphicLayer; }
    TextTable layersTable() const { return m_layersTable; }
    QString note2() const { return m_note2; }

    // ---- Header texts -------------------------------------------------------------
    QString address() const { return m_address; }
    void setAddress(const QString &v) { m_address = v; }
    QString altitude() const { return m_altitude; }
    void setAltitude(const QString &v) { m_altitude = v; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &v) { m_caption = v; }
    QString city() const { return m_city; }
    void setCity(const QString &v) { m_city = v; }
    QString coordinate() const { return m_coordinate; }
    void setCoordinate(const QString &v) { m_coordinate = v; }
    QString customer() const { return m_customer; }
    void setCustomer(const QString &v) { m_customer = v; }
    QString surveyDate() const { return m_surveyDate; }
    void setSurveyDate(const QString &v) { m_surveyDate = v; }
    QString esecutore() const { return m_esecutore; }
    void setEsecutore(const QString &v) { m_esecutore = v; }
    QString latitude() const { return m_latitude; }
    void setLatitude(const QString &v) { m_latitude = v; }
    QString locality() const { return m_locality; }
    void setLocality(const QString &v) { m_locality = v; }
    QString longitude() const { return m_longitude; }
    void setLongitude(const QString &v) { m_longitude = v; }
    // Notes: lines separated by CR LF. The setters replace the whole note.
    QString initialNote() const { return m_initialNote; }
    void setInitialNote(const QString &v) { setNote(m_initialNote, v, false); }
    QString finalNote() const { return m_finalNote; }
    void setFinalNote(const QString &v) { setNote(m_finalNote, v, false); }
    QString photo() const { return m_photo; }
    void setPhoto(const QString &v) { m_photo = v; }
    QString sensor() const { return m_sensor; }
    void setSensor(const QString &v) { m_sensor = v; }
    QString weather() const { return m_weather; }
    void setWeather(const QString &v) { m_weather = v; }

    // ---- Header file ----------------------------------------------------------------
    // Empties the sixteen header texts, then takes every known key of rows 1..
    // of the table (a single-valued key: the last one wins; "Initial note",
    // "Note" and "Final note" add a line to their note). Keys are compared
    // exactly; unknown ones are skipped. The analysis data stay as they are.
    void initializeWithDictionary(const std::vector<ModuleVariable::DictionaryRow> &dictionary);
    // The text of the header file.
    QString toString() const;

    // ---- Derived values (read from the processed recording each time) ---------------
    // Without a processed recording these are run-time error 91.
    QString getNumberOfShots() const;
    QString getNumberOfChannels() const;
    QString getFolding() const;
    QString getNumberOfCmps() const;
    QString getSps() const;
    // Seconds; a sampling rate of 0 is run-time error 11.
    double getLength() const;

private:
    static void setNote(QString &note, const QString &text, bool append);
    const ClassFileOrvano &processed() const;

    std::shared_ptr<ClassFileOrvano> m_fileOrvanoOriginal, m_fileOrvanoProcessed, m_fileOrvanoStacked;
    std::shared_ptr<ClassOrvanoGraphic> m_graphicOrvano, m_graphicOrvanoStacked;
    std::vector<int32_t> m_muting;
    std::shared_ptr<NmoList> m_nmos;
    ModuleElaborazioniFormeDOnda::VelocitySpectrum m_spectrum;
    double m_lowestEnergy = 0, m_highestEnergy = 0, m_lowestTime = 0, m_highestTime = 0;
    double m_lowestVelocity = 0, m_highestVelocity = 0, m_velocityStep = 0;
    std::shared_ptr<ClassGraphic> m_graphicLayerByTime, m_graphicDepth, m_graphicLayer;
    TextTable m_layersTable;
    QString m_note2;

    QString m_address, m_altitude, m_caption, m_city, m_coordinate, m_customer, m_surveyDate, m_esecutore,
        m_latitude, m_locality, m_longitude, m_initialNote, m_finalNote, m_photo, m_sensor, m_weather;
};
