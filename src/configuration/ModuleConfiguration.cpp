/*
 * Keeps the channel configurations of the program as ".gcf" text files in a "configs" folder under
 * the program folder. It lists, creates, deletes and renames them, loads one into a
 * StructConfiguration record, writes a record back as "key=value" lines and copies records to and
 * from ClassConfiguration objects. initializeConfigurationsPath must run first: while
 * m_configurationsPath is empty, the list is empty, loads give defaults and saves fail. Loading
 * starts from defaultRecord and overlays what the file holds, reading three file layouts told
 * apart by the Version key. Saving builds the text with configurazione2stringa, and
 * sameConfiguration compares two records through that same text.
 */
#include "ModuleConfiguration.h"

#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleChannel.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "ModuleVariable.h"
#include "ProgramFolder.h"
#include "SamplingTables.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace {

// Source name given to every error trace of this file.
const QString kObject = QStringLiteral("Module - ModuleConfiguration");
// Line end of the written files and of the multi-line note.
const QString kCrLf = QStringLiteral("\r\n");
const QString kExtension = QStringLiteral(".gcf");

// The numbers of the file: a 16-bit field takes the nearest integer, halves to
// even. A value no such field can hold leaves the field as it was (its default):
// a damaged line must not stop the loading, nor ask at every start.
bool number16(const QString &text, int16_t &field) {
    // Example: "12.5" gives 12, "13.5" gives 14, and "40000" returns false with the field
    // untouched. The negated test also refuses a NaN, which fails both comparisons.
    const double v = Vb::val(text);
    if (!(v > -32768.5 && v < 32767.5))
        return false;
    field = Vb::cint(v);
    return true;
}

QString caretToComma(const QString &text) {
    // Commas are stored as carets in the file and turned back here. Fields read this way refuse
    // "^" (see isStorableText), so the swap gives back exactly the text that was stored.
    QString s = text;
    s.replace(QLatin1Char('^'), QLatin1Char(','));
    return s;
}

QString commaToCaret(const QString &text) {
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('^'));
    return s;
}

[[noreturn]] void subscriptOutOfRange() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// A rate of the sampling-rate table by position; the first one outside the table.
int32_t rateAt(qsizetype index) {
    // Example: index 0 and index -1 both give the first rate. The table entry is text and is
    // turned into an integer.
    const QStringList &rates = SamplingTables::standard().samplingRateTable();
    if (index < 0 || index >= rates.size())
        index = 0;
    return static_cast<int32_t>(rates.at(index).toInt());
}

} // namespace

// ---------------------------------------------------------------------------
// Folder

void ModuleConfiguration::initializeConfigurationsPath() {
    ModuleError::Trace t(kObject, QStringLiteral("initializeConfigurationsPath"));
    // The path is set before the folder is made, so it stays set even when creating the folder
    // fails and error 75 is raised through the trace.
    m_configurationsPath = programFolder() + QStringLiteral("/configs/");
    t.step(10, [&] {
        if (!QFileInfo(m_configurationsPath).isDir() && !QDir().mkpath(m_configurationsPath))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
    });
}

QString ModuleConfiguration::getConfigurationFileName(const QString &name) const {
    ClassFile file;
    // The full name is the configuration name plus ".gcf", inside the configurations folder.
    return file.getFullFileName(m_configurationsPath, name + kExtension);
}

QStringList ModuleConfiguration::getConfigurationList() const {
    ModuleError::Trace t(kObject, QStringLiteral("getConfigurationList"));
    QStringList names;
    // Without a configured folder there is nothing to list.
    if (m_configurationsPath.isEmpty())
        return names;
    QDir dir(m_configurationsPath);
    QDir::Filters filters = QDir::Files;
#ifndef Q_OS_WIN
    // Only names that load back under the same spelling.
    filters |= QDir::CaseSensitive;
#endif
    // The names come sorted ignoring case, e.g. "alpha", "Beta", "gamma".
    const QStringList files =
        dir.entryList(QStringList{QStringLiteral("*.gcf")}, filters, QDir::Name | QDir::IgnoreCase);
    ClassFile file;
    for (const QString &f : files) {
        // A name that could not be loaded or saved again is not offered.
        const QString name = file.getFileNameWithoutExtension(f);
        if (isValidConfigurationName(name))
            names.append(name);
    }
    return names;
}

int16_t ModuleConfiguration::configurationsNumber() const {
    // The count is capped so that it fits the 16-bit result.
    return static_cast<int16_t>(std::min<qsizetype>(getConfigurationList().size(), 32767));
}

bool ModuleConfiguration::doesConfigurationExist(const QString &name) const {
    const QStringList names = getConfigurationList();
    // The comparison ignores case, so "Site" matches a file named "site.gcf".
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

bool ModuleConfiguration::isInsideConfigurationsFolder(const QString &fileName) const {
    if (m_configurationsPath.isEmpty())
        return false;
    const QFileInfo info(fileName);
    // The extension test is case-sensitive, so "a.GCF" is refused.
    if (!info.fileName().endsWith(kExtension))
        return false;
    const QString base = info.fileName().left(info.fileName().size() - kExtension.size());
    if (!isValidConfigurationName(base))
        return false;
    // Canonical paths resolve ".." and links, so "configs/../configs/a.gcf" counts as inside. The
    // configured folder must exist, or its canonical path is empty and every file is refused.
    const QString folder = QFileInfo(m_configurationsPath).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
}

bool ModuleConfiguration::createNewConfiguration(const QString &name, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("createNewConfiguration"));
    if (!checkConfigurationName(name, language))
        return false;
    // The defaults of a configuration without a file, with one channel.
    StructConfiguration record = defaultRecord(QString());
    // The count is raised to 1 before AggiungiCanale, which fills the entry at that count.
    record.numberOfChannels = 1;
    ModuleChannel::AggiungiCanale(record);
    m_workingConfiguration = record;
    // Only the name of the loaded configuration is set, because SaveConfigurazione takes the file
    // name from the reference and the content from the record.
    m_loadedConfiguration.name = name;
    // ask is false, so the record is written without comparing or asking.
    return SaveConfigurazione(false, m_workingConfiguration, m_loadedConfiguration, 0) == SaveResult::Saved;
}

bool ModuleConfiguration::deleteConfiguration(const QString &fileName) {
    ModuleError::Trace t(kObject, QStringLiteral("deleteConfiguration"));
    // Only a ".gcf" file with a valid name, directly inside the configurations folder, can be
    // removed.
    if (!isInsideConfigurationsFolder(fileName))
        return false;
    return QFile::remove(fileName);
}

bool ModuleConfiguration::renameConfiguration(const QString &oldFileName, const QString &newFileName,
                                              int language) {
    ModuleError::Trace t(kObject, QStringLiteral("renameConfiguration"));
    // The new name is checked first. The refusal message appears only when the name itself is
    // invalid, not when the path points elsewhere or lacks the extension.
    if (!isInsideConfigurationsFolder(newFileName)) {
        const QFileInfo info(newFileName);
        QString base = info.fileName();
        if (base.endsWith(kExtension))
            base.chop(kExtension.size());
        if (!isValidConfigurationName(base))
            showNameRefused(language);
        return false;
    }
    // The old file must also lie in the folder, so a file from elsewhere cannot be moved in.
    if (!isInsideConfigurationsFolder(oldFileName))
        return false;
    // QFile::rename never replaces an existing file: a taken name changes nothing.
    return QFile::rename(oldFileName, newFileName);
}

// ---------------------------------------------------------------------------
// Names and typed texts

bool ModuleConfiguration::isValidConfigurationName(const QString &name) {
    // Both tests apply to the name without its extension, e.g. "site." is refused.
    if (!TextFile::isSafeFileName(name))
        return false;
    // Windows cannot hold a name ending in a blank or a point.
    return !name.endsWith(QLatin1Char(' ')) && !name.endsWith(QLatin1Char('.'));
}

void ModuleConfiguration::showNameRefused(int language) {
    Dialogs::msgBox(
        ModuleStrings::getString3(
            "The name of the configuration is not valid.\r\n"
            "It cannot be empty, end with a blank or a point, or hold \"..\" or any of the "
            "characters \\ / : * ? \" < > |",
            "Il nome della configurazione non è valido.\r\n"
            "Non può essere vuoto, finire con uno spazio o un punto, né contenere \"..\" o uno dei "
            "caratteri \\ / : * ? \" < > |",
            ModuleStrings::italianWhenOne(language)),
        Dialogs::vbOKOnly | Dialogs::vbExclamation,
        ModuleStrings::getString3("Configuration", "Configurazione",
                                  ModuleStrings::italianWhenOne(language)));
}

// The refusal message is shown here, so callers can stop on the returned false alone.
bool ModuleConfiguration::checkConfigurationName(const QString &name, int language) {
    if (isValidConfigurationName(name))
        return true;
    showNameRefused(language);
    return false;
}

namespace {

// The characters a text field refuses. equals: "=" separates key and value in the file. caret:
// loading turns "^" into ",". bar: the note stores its line breaks as "|". lineBreak: each value
// must stay on one line.
struct FieldRule {
    bool equals;
    bool caret;
    bool bar;
    bool lineBreak;
};

FieldRule ruleOf(ModuleConfiguration::TextField field) {
    using F = ModuleConfiguration::TextField;
    switch (field) {
    case F::ChannelDescription:
    case F::ChannelSpacing:
        // Channel description and spacing go through the caret swap and are read from "key=value"
        // channel lines.
        return {true, true, false, true};
    case F::ChannelLocation:
        return {true, false, false, true};
    case F::Label:
        return {false, true, false, true};
    case F::Note:
        // The note may hold line breaks, because they are stored as "|", but for that reason it
        // refuses "|" itself.
        return {false, true, true, false};
    case F::ShotCoordinate:
    case F::QuarvelText:
        break;
    }
    // Shot coordinates and QuarvelText texts refuse only a line break.
    return {false, false, false, true};
}

} // namespace

bool ModuleConfiguration::isStorableText(TextField field, const QString &text) {
    const FieldRule rule = ruleOf(field);
    if (rule.equals && text.contains(QLatin1Char('=')))
        return false;
    if (rule.caret && text.contains(QLatin1Char('^')))
        return false;
    if (rule.bar && text.contains(QLatin1Char('|')))
        return false;
    if (rule.lineBreak && (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))))
        return false;
    return true;
}

bool ModuleConfiguration::checkFieldText(TextField field, const QString &text, int language) {
    if (isStorableText(field, text))
        return true;
    const FieldRule rule = ruleOf(field);
    // The message names only the characters this field refuses. Example: a note with "|" gives
    // "The text cannot hold the characters "^" "|".", and a shot coordinate with a line break
    // gives "The text cannot hold a line break.".
    QStringList characters;
    if (rule.equals)
        characters << QStringLiteral("\"=\"");
    if (rule.caret)
        characters << QStringLiteral("\"^\"");
    if (rule.bar)
        characters << QStringLiteral("\"|\"");
    QString english = QStringLiteral("The text cannot hold ");
    QString italian = QStringLiteral("Il testo non può contenere ");
    if (!characters.isEmpty()) {
        english += QStringLiteral("the characters ") + characters.join(QLatin1Char(' '));
        italian += QStringLiteral("i caratteri ") + characters.join(QLatin1Char(' '));
        if (rule.lineBreak) {
            english += QStringLiteral(" or a line break");
            italian += QStringLiteral(" né un a capo");
        }
    } else {
        english += QStringLiteral("a line break");
        italian += QStringLiteral("un a capo");
    }
    Dialogs::msgBox(ModuleStrings::getString3(english + QLatin1Char('.'), italian + QLatin1Char('.'),
                                              ModuleStrings::italianWhenOne(language)),
                    Dialogs::vbOKOnly | Dialogs::vbExclamation,
                    ModuleStrings::getString3("Configuration", "Configurazione",
                                              ModuleStrings::italianWhenOne(language)));
    return false;
}

// ---------------------------------------------------------------------------
// Loading

StructConfiguration ModuleConfiguration::defaultRecord(const QString &name) {
    // The values of a configuration without a file. numberOfChannels is 0, so callers add the
    // channels they need.
    StructConfiguration r;
    r.name = name;
    r.version = 3;
    r.sps = rateAt(0);
    r.len = SamplingTables::standard().samplingLenTable().first();
    r.automaticGain = 0;
    r.samplingNumber = 1;
    r.waveformDisplay = 1;
    r.startFromPc = 0;
    r.autoOffset = 1;
    r.applyFilters = 0;
    r.applyHighFilter = 0;
    r.applyLowFilter = 0;
    r.applyZeroPhaseFilters = 0;
    r.lpFilterFrequency = 10;
    r.lpFilterOrder = 2;
    r.hpFilterFrequency = 100;
    r.hpFilterOrder = 2;
    r.noiseMonitor = 0;
    r.numberOfChannels = 0;
    return r;
}

QString ModuleConfiguration::v2ConfigurationLen(int16_t index) {
    // Files before version 3 stored Len as a position in this list. Example: position 7 gives "1"
    // and position 18 gives "150"; any other position gives "0.1".
    static const char *const lens[19] = {"0.1", "0.15", "0.2", "0.25", "0.3", "0.4", "0.5", "1",   "1.5", "2",
                                         "4",   "5",    "10",  "20",   "30",  "60",  "90",  "120", "150"};
    if (index < 0 || index > 18)
        index = 0;
    return QString::fromLatin1(lens[index]);
}

StructConfiguration ModuleConfiguration::caricaConfigurazione(const QString &name) const {
    ModuleError::Trace t(kObject, QStringLiteral("caricaConfigurazione"));
    StructConfiguration r = defaultRecord(name);

    ClassFile file;
    // A name that is not a plain file name never reaches the disk: it loads as
    // a configuration without a file.
    const bool readable = isValidConfigurationName(name) && !m_configurationsPath.isEmpty();
    if (readable)
        file.setNome(getConfigurationFileName(name));
    // m counts the "Channel" keys of the file. It stays 0 without a file, which later adds one
    // default channel.
    int m = 0;
    QString sps;
    if (readable && file.esiste()) {
        QString text;
        // The read runs as traced step 10, so a read error is reported through the error box.
        t.step(10, [&] { text = file.legge(); });
        file.creaElementi(text);
        auto value = [&](const char *key) { return file.valore(QString::fromLatin1(key)); };
        // The first argument is a step number written beside each call and is not used. A value
        // that does not fit leaves the default of defaultRecord.
        auto read16 = [&](int, int16_t &field, const char *key) { number16(value(key), field); };

        read16(20, r.version, "Version");
        sps = value("Sps");
        // From version 2 on, Sps holds the rate itself. The last table entry whose value equals it
        // wins, and a rate missing from the table becomes the first rate. Example: "Sps=500" gives
        // 500 when "500" is in the table.
        if (r.version >= 2) {
            const double wanted = Vb::val(sps);
            const QStringList &rates = SamplingTables::standard().samplingRateTable();
            r.sps = rateAt(0);
            for (const QString &rate : rates)
                if (rate.toDouble() == wanted)
                    r.sps = rate.toInt();
        }
        // Before version 3, Len held a position in the list of v2ConfigurationLen; from version 3
        // on it holds the length text as it is.
        if (r.version < 3) {
            int16_t index = 0;
            number16(value("Len"), index);
            r.len = v2ConfigurationLen(index);
        } else
            r.len = value("Len");

        read16(40, r.automaticGain, "AutomaticGain");
        read16(50, r.samplingNumber, "SamplingNumber");
        read16(60, r.waveformDisplay, "WaveformDisplay");
        read16(70, r.startFromPc, "StartFromPc");
        read16(80, r.noiseMonitor, "NoiseMonitor");
        read16(90, r.autoOffset, "AutoOffset");
        read16(100, r.applyFilters, "ApplyFilters");
        read16(110, r.applyHighFilter, "ApplyHighFilter");
        read16(120, r.applyLowFilter, "ApplyLowFilter");
        read16(130, r.applyZeroPhaseFilters, "ApplyZeroPhaseFilters");
        read16(140, r.lpFilterOrder, "LP Filter Order");
        read16(150, r.hpFilterOrder, "HP Filter Order");
        r.lpFilterFrequency = Vb::val(value("LP Filter Frequency"));
        r.hpFilterFrequency = Vb::val(value("HP Filter Frequency"));
        r.qvOffset = Vb::val(value("QV Offset"));
        r.qvRadius1 = Vb::val(value("QV Radius1"));
        r.qvRadius2 = Vb::val(value("QV Radius2"));
        r.totalRecordingTime = Vb::val(value("Total recording time"));
        r.shotX = value("Shot X");
        r.shotY = value("Shot Y");
        r.shotZ = value("Shot Z");
        r.qvGeometry = value("QV Geometry");
        r.qvSourceType = value("QV Source type");
        r.qvGeophoneType = value("QV Geophone type");

        // Channel blocks.
        m = file.voce(QStringLiteral("Channel"));
        int blocks = m;
        if (m > StructConfiguration::kMaxChannels) {
            // At most 255 channels: the blocks beyond are left out.
            blocks = StructConfiguration::kMaxChannels;
        }
        const QString channelKey = QStringLiteral("Channel");
        if (r.version >= 3) {
            // Every entry is first filled with defaults. The count rises one at a time so that
            // AggiungiCanale fills entries 1 to blocks.
            for (int n = 1; n <= blocks; ++n) {
                r.numberOfChannels = static_cast<int16_t>(n);
                ModuleChannel::AggiungiCanale(r);
            }
            // c is the channel that the following lines belong to. It starts at 0, so keys before
            // the first "Channel=" line are never placed in a channel.
            int c = 0;
            // Split at every "=": a channel value loses everything from a second "=" on.
            for (const ModuleVariable::DictionaryRow &row : ModuleVariable::getDictionary(text)) {
                const QString &key = row[0];
                const QString &val = row[1];
                if (key == channelKey) {
                    // A channel number that does not fit leaves its values unplaced.
                    int16_t n = 0;
                    c = number16(val, n) ? n : 0;
                    continue;
                }
                // Example: with 255 blocks, the lines after "Channel=300" are skipped until the
                // next "Channel=" line within range.
                if (c < 1 || c > blocks)
                    continue;
                StructChannel &ch = r.channels[static_cast<size_t>(c)];
                if (key == QLatin1String("Description"))
                    ch.description = caretToComma(val).trimmed();
                else if (key == QLatin1String("Gain"))
                    number16(val, ch.gain);
                else if (key == QLatin1String("Enabled"))
                    ch.enabled = val;
                else if (key == QLatin1String("Location X"))
                    ch.locationX = val;
                else if (key == QLatin1String("Location Y"))
                    ch.locationY = val;
                else if (key == QLatin1String("Location Z"))
                    ch.locationZ = val;
                else if (key == QLatin1String("Delay"))
                    ch.delay = val;
                else if (key == QLatin1String("Spacing"))
                    ch.spacing = caretToComma(val).trimmed();
            }
        } else {
            // A group number beyond 16 bits makes the grouped lookup fail: the
            // packed values are kept.
            bool groupsReadable = false;
            // Without channel blocks nothing is looked up, and groups stays empty.
            if (blocks > 0) {
                try {
                    // No key holds a line break: the look-up reads every group
                    // number in the file, not only those up to the first match.
                    file.valore(QStringLiteral("\r\n"), channelKey, 0, false);
                    groupsReadable = true;
                } catch (const ModuleError::RuntimeError &) {
                }
            }
            // Every group read in one pass: a look-up per group and key reads the
            // whole file again for each key a group lacks, which takes minutes on
            // a file of many thousand groups.
            const QStringList groupKeys{channelKey,
                                        QStringLiteral("Description"),
                                        QStringLiteral("Gain"),
                                        QStringLiteral("Enabled"),
                                        QStringLiteral("Location X"),
                                        QStringLiteral("Location Y"),
                                        QStringLiteral("Location Z"),
                                        QStringLiteral("Delay"),
                                        QStringLiteral("Spacing")};
            const std::vector<QStringList> groups =
                groupsReadable ? file.valoriDeiBlocchiNumerati(groupKeys, channelKey, blocks)
                               : std::vector<QStringList>();
            // Each channel starts from the defaults and the packed one-line form; a keyed group
            // overrides these when one is present.
            for (int n = 1; n <= blocks; ++n) {
                r.numberOfChannels = static_cast<int16_t>(n);
                ModuleChannel::AggiungiCanale(r);
                StructChannel &ch = r.channels[static_cast<size_t>(n)];
                // The oldest files hold each channel in one line, by character positions.
                const QString packed = file.valore(channelKey, channelKey, n, true);
                // Vb::mid positions are 1-based: characters 1 to 10 hold the description, 11 and
                // 12 the gain, 13 the enabled mark and 14 to 16 the spacing. Example: "Geo 1
                // 06X2.5" gives description "Geo 1", gain 6, enabled "X" and spacing "2.5".
                ch.description = caretToComma(Vb::mid(packed, 1, 10)).trimmed();
                number16(Vb::mid(packed, 11, 2), ch.gain);
                ch.enabled = Vb::mid(packed, 13, 1);
                ch.spacing = caretToComma(Vb::mid(packed, 14, 3)).trimmed();
                // Files with numbered "Channel=" groups hold the values by key. Only
                // such a group replaces the packed values, so that the one-line
                // channels of the oldest files survive.
                const QStringList *group = groupsReadable ? &groups[static_cast<size_t>(n - 1)] : nullptr;
                // The first value of a group is its "Channel" key, so an empty one means that
                // channel n has no numbered group.
                if (group && !group->at(0).isEmpty()) {
                    auto grouped = [&](const char *key) {
                        return group->at(groupKeys.indexOf(QString::fromLatin1(key)));
                    };
                    ch.description = caretToComma(grouped("Description")).trimmed();
                    // The gain is reset first, so a group without a readable Gain gives 0 and not
                    // the packed gain.
                    ch.gain = 0;
                    number16(grouped("Gain"), ch.gain);
                    ch.enabled = grouped("Enabled");
                    ch.locationX = grouped("Location X");
                    ch.locationY = grouped("Location Y");
                    ch.locationZ = grouped("Location Z");
                    ch.delay = grouped("Delay");
                    ch.spacing = caretToComma(grouped("Spacing")).trimmed();
                }
                // An empty delay becomes "0", the same value AggiungiCanale sets.
                if (ch.delay.isEmpty())
                    ch.delay = QStringLiteral("0");
            }
        }
        QString note = value("Note");
        // The "|" marks of the note become line breaks before the carets become commas, which
        // reverses the order used when writing.
        note.replace(QLatin1Char('|'), kCrLf);
        r.note = caretToComma(note);
        r.label = caretToComma(value("Label"));
    }

    // This is also reached without a readable file, and the record then holds exactly one default
    // channel.
    if (m == 0) {
        r.numberOfChannels = 1;
        ModuleChannel::AggiungiCanale(r);
    }

    // A record without a file keeps version 3 from defaultRecord and skips this step.
    if (r.version < 2) {
        // Before version 2 the rate was stored as its position in the table plus 3.
        int position = 0;
        int16_t stored = 0;
        if (number16(sps, stored))
            position = stored - 3;
        r.sps = rateAt(position);
    }
    return r;
}

// ---------------------------------------------------------------------------
// Writing and saving

QString ModuleConfiguration::configurazione2stringa(const StructConfiguration &r) {
    // Every record is written as version 3, whatever version it was loaded from: one "key=value"
    // line per field, then nine lines per channel.
    ModuleError::Trace t(kObject, QStringLiteral("configurazione2stringa"));
    QString s;
    auto line = [&](const char *key, const QString &value) { s += QString::fromLatin1(key) + value + kCrLf; };
    line("Version=", QStringLiteral("3"));
    line("Sps=", Vb::str(r.sps));
    line("Len=", r.len);
    line("AutomaticGain=", Vb::str(r.automaticGain));
    line("SamplingNumber=", Vb::str(r.samplingNumber));
    line("WaveformDisplay=", Vb::str(r.waveformDisplay));
    line("StartFromPc=", Vb::str(r.startFromPc));
    line("AutoOffset=", Vb::str(r.autoOffset));
    line("ApplyFilters=", Vb::str(r.applyFilters));
    line("ApplyHighFilter=", Vb::str(r.applyHighFilter));
    line("ApplyLowFilter=", Vb::str(r.applyLowFilter));
    line("ApplyZeroPhaseFilters=", Vb::str(r.applyZeroPhaseFilters));
    line("LP Filter Frequency=", Vb::str(r.lpFilterFrequency));
    line("LP Filter Order=", Vb::str(r.lpFilterOrder));
    line("HP Filter Frequency=", Vb::str(r.hpFilterFrequency));
    line("HP Filter Order=", Vb::str(r.hpFilterOrder));
    line("NoiseMonitor=", Vb::str(r.noiseMonitor));
    line("Shot X=", r.shotX);
    line("Shot Y=", r.shotY);
    line("Shot Z=", r.shotZ);
    line("QV Geometry=", r.qvGeometry);
    line("QV Offset=", Vb::str(r.qvOffset));
    line("QV Radius1=", Vb::str(r.qvRadius1));
    line("QV Radius2=", Vb::str(r.qvRadius2));
    line("QV Source type=", r.qvSourceType);
    line("QV Geophone type=", r.qvGeophoneType);
    line("Total recording time=", Vb::str(r.totalRecordingTime));
    // The count is clamped to 0 to 255, so a negative count writes no channel.
    const int n = std::clamp<int>(r.numberOfChannels, 0, StructConfiguration::kMaxChannels);
    for (int i = 1; i <= n; ++i) {
        const StructChannel &c = r.channels[static_cast<size_t>(i)];
        line("Channel=", Vb::str(i));
        line("Description=", commaToCaret(c.description));
        line("Gain=", Vb::str(c.gain));
        line("Enabled=", c.enabled);
        line("Spacing=", commaToCaret(c.spacing));
        line("Location X=", c.locationX);
        line("Location Y=", c.locationY);
        line("Location Z=", c.locationZ);
        line("Delay=", c.delay);
    }
    line("Label=", commaToCaret(r.label));
    QString note = r.note;
    // The line breaks of the note become "|" and its commas become "^". The note is the last line
    // and gets no CR LF. Example: "a\r\nb, c" is written as "Note=a|b^ c".
    note.replace(kCrLf, QStringLiteral("|"));
    s += QStringLiteral("Note=") + commaToCaret(note);
    return s;
}

bool ModuleConfiguration::sameConfiguration(const StructConfiguration &a, const StructConfiguration &b) {
    // Both records are written as file text and compared line by line. Different channel counts
    // give different line counts, and so a difference.
    const QStringList left = configurazione2stringa(a).split(kCrLf);
    const QStringList right = configurazione2stringa(b).split(kCrLf);
    if (left.size() != right.size())
        return false;
    // Only these keys are compared by number; every other line must match as text.
    static const QStringList numericKeys = {QStringLiteral("Len"),        QStringLiteral("Shot X"),
                                            QStringLiteral("Shot Y"),     QStringLiteral("Shot Z"),
                                            QStringLiteral("Location X"), QStringLiteral("Location Y"),
                                            QStringLiteral("Location Z"), QStringLiteral("Delay")};
    const auto number = [](const QString &text, bool &ok) {
        // The C locale always reads a point as the decimal separator, whatever the system locale.
        // Empty or non-numeric text fails.
        return QLocale::c().toDouble(text.trimmed(), &ok);
    };
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i] == right[i])
            continue;
        const qsizetype eq = left[i].indexOf(QLatin1Char('='));
        // Lines with different keys, a line without "=", or a differing line whose key is not
        // numeric make the records different.
        if (eq < 0 || left[i].left(eq + 1) != right[i].left(eq + 1) ||
            !numericKeys.contains(left[i].left(eq)))
            return false;
        bool okLeft = false, okRight = false;
        const double x = number(left[i].mid(eq + 1), okLeft);
        const double y = number(right[i].mid(eq + 1), okRight);
        // Example: "Len=0.50" and "Len=0.5" count as equal, while "Delay=" and "Delay=0" differ
        // because the empty text is not a number.
        if (!okLeft || !okRight || x != y)
            return false;
    }
    return true;
}

int16_t ModuleConfiguration::doYouWantSaveTheConfiguration(int language) {
    ModuleError::Trace t(kObject, QStringLiteral("doYouWantSaveTheConfiguration"));
    const QString text = ModuleStrings::getString3("The configuration is changed.\r\nDo you want save it?",
                                                   "La configurazione è cambiata.\r\nVuoi salvarla?",
                                                   ModuleStrings::italianWhenOne(language));
    const int answer = ModuleStrings::doSave(text, ModuleStrings::italianWhenOne(language));
    // Any other answer, such as closing the dialog, counts as Cancel.
    if (answer == Dialogs::vbYes || answer == Dialogs::vbNo)
        return static_cast<int16_t>(answer);
    return Dialogs::vbCancel;
}

ModuleConfiguration::SaveResult ModuleConfiguration::SaveConfigurazione(bool ask,
                                                                        const StructConfiguration &record,
                                                                        const StructConfiguration &reference,
                                                                        int language) const {
    ModuleError::Trace t(kObject, QStringLiteral("SaveConfigurazione"));
    // The checks run in this order: an unchanged record when asking, no pending name, an invalid
    // name or no folder, the question, then the write.
    const QString text = configurazione2stringa(record);
    // Without ask, the record is written even when it equals the reference.
    if (ask && sameConfiguration(record, reference))
        return SaveResult::Unchanged;
    // No configuration is pending: there is no file to write.
    if (reference.name.isEmpty())
        return SaveResult::Unchanged;
    // An invalid name shows the refusal message before Failed is returned.
    if (!checkConfigurationName(reference.name, language) || m_configurationsPath.isEmpty())
        return SaveResult::Failed;
    if (ask) {
        const int16_t answer = doYouWantSaveTheConfiguration(language);
        if (answer == Dialogs::vbNo)
            return SaveResult::NotSaved;
        if (answer != Dialogs::vbYes)
            return SaveResult::Cancelled;
    }
    // The file name comes from the reference and the content from the record.
    const QString path = getConfigurationFileName(reference.name);
    ClassFile file;
    if (!file.writeFile(path, text)) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "The configuration could not be saved:", "Impossibile salvare la configurazione:",
                            ModuleStrings::italianWhenOne(language)) +
                            kCrLf + QDir::toNativeSeparators(path),
                        Dialogs::vbOKOnly | Dialogs::vbCritical,
                        ModuleStrings::getString3("Save", "Salva", ModuleStrings::italianWhenOne(language)));
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

int16_t ModuleConfiguration::getNumberOfEnabledChannels(const StructConfiguration &record) {
    const int n = std::clamp<int>(record.numberOfChannels, 0, StructConfiguration::kMaxChannels);
    int16_t count = 0;
    // Only the exact text "X" counts; "-" or an empty mark does not.
    for (int i = 1; i <= n; ++i)
        if (record.channels[static_cast<size_t>(i)].enabled == QLatin1String("X"))
            ++count;
    return count;
}

// ---------------------------------------------------------------------------
// Record and object

void ModuleConfiguration::copyStructConfiguration2ClassConfiguration(const StructConfiguration &r,
                                                                     ClassConfiguration &c) {
    ModuleError::Trace t(kObject, QStringLiteral("copyStructConfiguration2ClassConfiguration"));
    // Flags stored as 16-bit numbers become booleans, and any non-zero value means on.
    c.setDoesFiltersApply(r.applyFilters != 0);
    c.setDoesHighFilterApply(r.applyHighFilter != 0);
    c.setDoesLowFilterApply(r.applyLowFilter != 0);
    c.setDoesZeroPhaseFilterApply(r.applyZeroPhaseFilters != 0);

    c.setAutomaticGain(r.automaticGain);
    c.setName(r.name);
    c.setSamplingNumber(r.samplingNumber);
    c.setNumberOfHighFilterPoles(r.hpFilterOrder);
    c.setNumberOfLowFilterPoles(r.lpFilterOrder);
    c.setValueOfHighFilter(r.hpFilterFrequency);
    c.setValueOfLowFilter(r.lpFilterFrequency);
    c.setVersion2(r.version);

    // The length text is read as a number here; copyClassConfiguration2StructConfiguration turns
    // it back into text.
    c.setSamplingLen(Vb::val(r.len));
    c.setSps(r.sps);
    c.setMemoLabel(r.label);
    c.setNoiseMonitor(r.noiseMonitor != 0);
    c.setNote(r.note);
    c.setShotCoordinateX(r.shotX);
    c.setShotCoordinateY(r.shotY);
    c.setShotCoordinateZ(r.shotZ);
    c.setStartFromPc(r.startFromPc != 0);
    c.setAutomaticOffsetApplied(r.autoOffset != 0);
    c.setQVGeometry(r.qvGeometry);
    c.setQVOffset(r.qvOffset);
    c.setQVRadius1(r.qvRadius1);
    c.setQVRadius2(r.qvRadius2);
    c.setQvSourceType(r.qvSourceType);
    c.setQvGeophoneType(r.qvGeophoneType);
    c.setTotalRecordingTime(r.totalRecordingTime);

    // The channels of the object are rebuilt from scratch, one for each entry from 1 to the
    // clamped count.
    c.clearChannels();
    const int n = std::clamp<int>(r.numberOfChannels, 0, StructConfiguration::kMaxChannels);
    for (int i = 1; i <= n; ++i) {
        const StructChannel &e = r.channels[static_cast<size_t>(i)];
        auto channel = std::make_shared<classChannelOrvano>();
        int16_t id = 0;
        // An ID text that is not a 16-bit number gives ID 0.
        number16(e.id, id);
        channel->init(id, e.enabled == QLatin1String("X"), e.gain, e.locationX, e.locationY, e.locationZ,
                      e.description, 0, QString());
        channel->setChannelVersion(e.version);
        c.addChannel(channel);
    }
}

void ModuleConfiguration::copyClassConfiguration2StructConfiguration(const ClassConfiguration &c,
                                                                     StructConfiguration &r) {
    ModuleError::Trace t(kObject, QStringLiteral("copyClassConfiguration2StructConfiguration"));
    // Booleans become 1 or 0, the form that is written to the file.
    r.applyFilters = c.doesFiltersApply() ? 1 : 0;
    r.applyHighFilter = c.doesHighFilterApply() ? 1 : 0;
    r.applyLowFilter = c.doesLowFilterApply() ? 1 : 0;
    r.applyZeroPhaseFilters = c.doesZeroPhaseFilterApply() ? 1 : 0;
    r.startFromPc = c.startFromPc() ? 1 : 0;
    r.noiseMonitor = c.noiseMonitor() ? 1 : 0;
    r.autoOffset = c.automaticOffsetApplied() ? 1 : 0;
    r.automaticGain = c.automaticGain();
    r.name = c.name();
    r.note = c.note();
    r.samplingNumber = c.samplingNumber();
    r.hpFilterOrder = c.numberOfHighFilterPoles();
    r.lpFilterOrder = c.numberOfLowFilterPoles();
    r.hpFilterFrequency = c.valueOfHighFilter();
    r.lpFilterFrequency = c.valueOfLowFilter();
    r.version = c.version2();
    r.sps = c.sps();
    r.label = c.memoLabel();
    r.shotX = c.shotCoordinateX();
    r.shotY = c.shotCoordinateY();
    r.shotZ = c.shotCoordinateZ();
    r.qvGeometry = c.QVGeometry();
    r.qvOffset = c.QVOffset();
    r.qvRadius1 = c.QVRadius1();
    r.qvRadius2 = c.QVRadius2();
    r.qvSourceType = c.qvSourceType();
    r.qvGeophoneType = c.qvGeophoneType();
    r.totalRecordingTime = c.totalRecordingTime();
    // The length goes back to trimmed text for the Len line.
    r.len = Vb::str(c.samplingLen()).trimmed();

    int n = c.getNumberOfChannels();
    if (n > StructConfiguration::kMaxChannels) {
        // A file holds at most 255 channels: the others are reported and left out.
        t.step(10, [] { subscriptOutOfRange(); });
        // After the report, the copy goes on with the first 255 channels.
        n = StructConfiguration::kMaxChannels;
    }
    r.numberOfChannels = static_cast<int16_t>(n);
    for (int i = 1; i <= n; ++i) {
        // The channels of the object are 0-based, while the entries of the record start at 1.
        const ChannelPtr &ch = c.channels()[static_cast<size_t>(i - 1)];
        StructChannel &e = r.channels[static_cast<size_t>(i)];
        // A disabled channel is marked "-", and the delay of every channel is set to "0".
        e.enabled = ch->enabling() ? QStringLiteral("X") : QStringLiteral("-");
        e.locationX = ch->coordinateX();
        e.locationY = ch->coordinateY();
        e.locationZ = ch->coordinateZ();
        e.gain = ch->gain();
        e.id = QString::number(ch->id());
        e.delay = QStringLiteral("0");
        e.version = ch->channelVersion();
        e.description = ch->description();
    }
}

// Builds a new configuration, owned by the caller, from a recording. It takes only the shot X
// coordinate and, for each channel numbered from 1, its enabling, X coordinate and description;
// the gain of each channel is 0.
std::unique_ptr<ClassConfiguration>
ModuleConfiguration::getConfigurationFromFileOrvano(const ClassFileOrvano &recording) {
    ModuleError::Trace t(kObject, QStringLiteral("getConfigurationFromFileOrvano"));
    auto c = std::make_unique<ClassConfiguration>();
    c->setShotCoordinateX(recording.shotX());
    for (int n = 1; n <= recording.numerocanali(); ++n) {
        auto channel = std::make_shared<classChannelOrvano>();
        channel->init(n, recording.abilitato(n), 0, recording.CoordinataX(n), QString(), QString(),
                      recording.Descrizione(n), 0, QString());
        c->addChannel(channel);
    }
    return c;
}
