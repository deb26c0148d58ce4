#pragma once
// The named configurations of the "configs" folder: listing, creation with
// default values, loading (also of the older file versions 0 to 2), writing,
// saving with or without asking, renaming and deletion, and the copies between
// the plain record and the configuration object.
//
// One instance is held by the application state; it keeps the folder and the
// two records the main window works with: `workingConfiguration` (being edited)
// and `loadedConfiguration` (as last loaded or saved; its name names the file).
//
// Nothing outside the "configs" folder is ever read, written, renamed or
// deleted: a configuration name must be a plain file name (isValidConfigurationName).

#include "ClassConfiguration.h"
#include "StructConfiguration.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class ClassFileOrvano;

class ModuleConfiguration {
public:
    enum class SaveResult {
        Unchanged, // asking mode, the text equals the reference's: nothing written, nothing asked
        Saved,     // the file now holds the text
        NotSaved,  // the user answered No
        Cancelled, // the user answered Cancel or closed the box
        Failed,    // refused name or write error, reported to the user; the old file is untouched
    };

    ModuleConfiguration() = default;

    // The program folder's "configs" folder, created when missing; held with a final "/".
    void initializeConfigurationsPath();
    const QString &configurationsPath() const { return m_configurationsPath; }
    // configurationsPath + name + ".gcf".
    QString getConfigurationFileName(const QString &name) const;

    // The names of the ".gcf" files of the folder (only names that can be loaded back).
    QStringList getConfigurationList() const;
    int16_t configurationsNumber() const;
    // Names compared ignoring letter case.
    bool doesConfigurationExist(const QString &name) const;
    // Writes the default configuration under the name (over an existing file).
    // The working record is left holding the defaults. False when refused or not written.
    bool createNewConfiguration(const QString &name, int language = 0);
    // Full file names inside the configurations folder; any failure is silent.
    bool deleteConfiguration(const QString &fileName);
    bool renameConfiguration(const QString &oldFileName, const QString &newFileName, int language = 0);

    // The record of a configuration file; a missing file (or a name that is not
    // a plain file name) gives the default record with one channel.
    StructConfiguration caricaConfigurazione(const QString &name) const;
    // The record with which loading starts (no channels yet).
    static StructConfiguration defaultRecord(const QString &name);
    static QString configurazione2stringa(const StructConfiguration &record);
    // True when the two records mean the same configuration: every line of
    // their texts is the same, except that the values kept as typed text that
    // hold numbers (length, shot and channel positions, channel delays) need
    // only be the same number ("0.1" and ".1", "2.50" and "2.5").
    static bool sameConfiguration(const StructConfiguration &a, const StructConfiguration &b);
    // Writes the record's text into the file named after the reference's name;
    // in asking mode only when the records differ (sameConfiguration) and the
    // user answers Yes. A reference without a name (no configuration pending)
    // writes nothing.
    SaveResult SaveConfigurazione(bool ask, const StructConfiguration &record,
                                  const StructConfiguration &reference, int language) const;

    static int16_t getNumberOfEnabledChannels(const StructConfiguration &record);
    // Length texts of files before version 3; an index outside 0 to 18 gives "0.1".
    static QString v2ConfigurationLen(int16_t index);

    static void copyStructConfiguration2ClassConfiguration(const StructConfiguration &record,
                                                           ClassConfiguration &configuration);
    static void copyClassConfiguration2StructConfiguration(const ClassConfiguration &configuration,
                                                           StructConfiguration &record);

    // A new configuration from a recording's header: the shot X, and per channel
    // the enabling, the X coordinate and the description (IDs 1 to n, gain row 0).
    static std::unique_ptr<ClassConfiguration>
    getConfigurationFromFileOrvano(const ClassFileOrvano &recording);

    // "The configuration is changed." / "Do you want save it?": 6 Yes, 7 No, 2 Cancel.
    static int16_t doYouWantSaveTheConfiguration(int language);

    // A configuration name must be a plain file name: not empty, no path
    // separator, no "..", no character a file system cannot hold.
    static bool isValidConfigurationName(const QString &name);
    // The same, telling the user when the name is refused.
    static bool checkConfigurationName(const QString &name, int language);
    // Typed texts that the configuration file cannot give back as typed are
    // refused when typed rather than changed on the next load: channel values
    // are read split at every "=", "^" stands for "," in the escaped values, "|"
    // for a line break in the note, and only the note may hold line breaks.
    enum class TextField {
        ChannelDescription, // no "=", "^" or line break
        ChannelSpacing,     // no "=", "^" or line break
        ChannelLocation,    // no "=" or line break
        Label,              // no "^" or line break
        Note,               // no "^" or "|"
        ShotCoordinate,     // no line break
        QuarvelText,        // geometry, source and geophone types: no line break
    };
    static bool isStorableText(TextField field, const QString &text);
    // The same, telling the user which characters the field cannot hold.
    static bool checkFieldText(TextField field, const QString &text, int language);

    StructConfiguration &workingConfiguration() { return m_workingConfiguration; }
    const StructConfiguration &workingConfiguration() const { return m_workingConfiguration; }
    StructConfiguration &loadedConfiguration() { return m_loadedConfiguration; }
    const StructConfiguration &loadedConfiguration() const { return m_loadedConfiguration; }

private:
    bool isInsideConfigurationsFolder(const QString &fileName) const;
    static void showNameRefused(int language);

    QString m_configurationsPath;
    StructConfiguration m_workingConfiguration;
    StructConfiguration m_loadedConfiguration;
};
