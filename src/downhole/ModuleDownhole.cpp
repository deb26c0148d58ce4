#include "ModuleDownhole.h"

#include "ClassConfiguration.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassicSurvey.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cmath>

namespace ModuleDownhole {

namespace {

const QString kObject = QStringLiteral("Module - ModuleDownhole");

QString copyTitle(int language) {
    return ModuleStrings::getString3("Copy file", "Copia file", language);
}

} // namespace

bool checkVersionDownholeFile(const QString &fileName) {
    ModuleError::Trace trace(kObject, QStringLiteral("checkVersionDownholeFile"));
    QString text;
    if (!QFileInfo(fileName).isFile() || !TextFile::readText(fileName, text))
        return false;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype start = lines.indexOf(QStringLiteral("File cdh"));
    if (start < 0)
        return false;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines[i].left(eq) == QLatin1String("Version")) {
            const double v = Vb::val(lines[i].mid(eq + 1));
            return v >= 0.5 && v < 32767.5 ? Vb::cint(v) > 0 : v > 0;
        }
    }
    return false;
}

bool copyFile(const QString &source, const QString &targetFolder, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("copyFile"));
    const QFileInfo info(source);
    const QString name = info.fileName();
    const QString sourceFolder = info.absolutePath();
    if (ModuleOrva::isSamePath(sourceFolder, targetFolder))
        return true;
    const QString question =
        language == 1
            ? QStringLiteral("E' necessario copiare il file %1 dalla cartella %2 nella cartella %3\r\n"
                             "Vuoi eseguire la copia?")
                  .arg(name, sourceFolder, targetFolder)
            : QStringLiteral("It's necessary to copy the file %1 from the folder %2 to the folder %3\r\n"
                             "Do you want copy the file?")
                  .arg(name, sourceFolder, targetFolder);
    if (Dialogs::msgBox(question, Dialogs::vbYesNo | Dialogs::vbQuestion, copyTitle(language)) !=
        Dialogs::vbYes)
        return false;
    bool clash = false;
    const QString copied = ModuleOrva::copyFileWithoutReplacing(source, targetFolder, clash);
    if (clash) {
        Dialogs::msgBox(
            language == 1
                ? QStringLiteral("Il file %1 esiste già nella cartella %2 con un altro contenuto: "
                                 "non viene sostituito.")
                      .arg(name, targetFolder)
                : QStringLiteral("The file %1 already exists in the folder %2 with another content: "
                                 "it is not replaced.")
                      .arg(name, targetFolder),
            Dialogs::vbCritical, copyTitle(language));
        return false;
    }
    return !copied.isEmpty();
}

void checkFiles(const QString &surveyFile, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("checkFiles"));
    std::vector<ShotRecord> records = ClassicSurvey::readRecords(surveyFile);
    if (records.empty())
        return;
    const QString folder = ClassicSurvey::surveyFolder(surveyFile);
    bool anyFolder = false;
    std::vector<bool> outside(records.size(), false);
    for (size_t i = 0; i < records.size(); ++i) {
        const ShotRecord &r = records[i];
        anyFolder = anyFolder || !r.folder.isEmpty();
        const QString here = ClassicSurvey::recordingPath(surveyFile, r.file);
        if (!here.isEmpty() && ModuleOrva::doesExist(here))
            continue;
        outside[i] = true;
        const QString elsewhere = ClassicSurvey::isPlainFileName(r.file) && !r.folder.isEmpty()
                                      ? ClassFile().getFullFileName(r.folder, r.file)
                                      : QString();
        if (!elsewhere.isEmpty() && ModuleOrva::doesExist(elsewhere)) {
            if (copyFile(elsewhere, folder, language))
                outside[i] = false;
            else
                Dialogs::msgBox(ModuleStrings::getString3("The copy of the file is not done.",
                                                          "La copia del file non è stata fatta", language),
                                Dialogs::vbCritical, copyTitle(language));
        } else {
            const QString shown = elsewhere.isEmpty() ? r.file : elsewhere;
            Dialogs::msgBox(language == 1 ? QStringLiteral("Il file %1 non è stato trovato.").arg(shown)
                                          : QStringLiteral("The file %1 not found.").arg(shown),
                            Dialogs::vbCritical, copyTitle(language));
        }
    }
    if (!anyFolder)
        return;
    QString text;
    for (size_t i = 0; i < records.size(); ++i) {
        const ShotRecord &r = records[i];
        text += QStringLiteral(
                    "[INIZIO]\r\nFile=%1\r\nBattuta=%2\r\nProfondita=%3\r\nAbilitato=%4\r\nCanale=%5\r\n")
                    .arg(r.file, r.shot, r.depth, r.enabled, r.channel);
        if (outside[i] && !r.folder.isEmpty())
            text += QStringLiteral("Cartella=") + r.folder + QStringLiteral("\r\n");
        text += QStringLiteral("[FINE]\r\n");
    }
    if (!TextFile::writeText(surveyFile, text))
        throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error: %1").arg(surveyFile));
}

bool areCompatibleToDownholeSettings(int32_t sps, int32_t numberOfSamples, int32_t numberOfChannels,
                                     const QString &surveyFile) {
    ModuleError::Trace trace(kObject, QStringLiteral("areCompatibleToDownholeSettings"));
    const std::vector<ShotRecord> records = ClassicSurvey::readRecords(surveyFile);
    if (records.empty())
        return true;
    const QString first = ClassicSurvey::recordingPath(surveyFile, records.front().file);
    if (first.isEmpty())
        return false;
    ClassFileOrvano r;
    r.setNome(first);
    if (!r.LeggiHeader())
        return false;
    return r.sps() == sps && r.NumeroCampioni() == numberOfSamples && r.numerocanali() == numberOfChannels;
}

void showMessageNoCompatibility(int language) {
    Dialogs::msgBox(language == 1 ? QStringLiteral("I parametri non sono compatibili.\r\n"
                                                   "Frequenza, durata o numero di canali sono differenti.")
                                  : QStringLiteral("The settings are not compatible.\r\n"
                                                   "SPS, time or number of channels of are different."),
                    Dialogs::vbCritical, QStringLiteral("DownHole"));
}

// ---- The wizard's survey file ----

QString depthText(double value) {
    if (value == 0.0)
        return QStringLiteral("0"); // no "-0"
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString oneLine(const QString &value) {
    QString s = value;
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool saveDownholeList(const DownholeSurvey &survey, const QString &fullFileName, QString *error) {
    ModuleError::Trace trace(kObject, QStringLiteral("saveDownholeList"));
    const QString crlf = QStringLiteral("\r\n");
    // The configuration's own text blocks, from a copy whose texts are one line each.
    std::unique_ptr<ClassConfiguration> configuration =
        survey.configuration ? survey.configuration->clone() : std::make_unique<ClassConfiguration>();
    configuration->setShotCoordinateX(oneLine(configuration->shotCoordinateX()));
    configuration->setShotCoordinateY(oneLine(configuration->shotCoordinateY()));
    configuration->setShotCoordinateZ(oneLine(configuration->shotCoordinateZ()));
    configuration->setMemoLabel(oneLine(configuration->memoLabel()));
    QString text = QStringLiteral("File cdh") + crlf + QStringLiteral("Version=1") + crlf;
    text += configuration->toString();
    for (int i = 1; i <= configuration->getNumberOfChannels(); ++i) {
        const ChannelPtr channel = configuration->getChannel(i);
        channel->setCoordinateX(oneLine(channel->coordinateX()));
        channel->setCoordinateY(oneLine(channel->coordinateY()));
        channel->setCoordinateZ(oneLine(channel->coordinateZ()));
        text += channel->toString();
    }
    text += QStringLiteral("DownholeParameters") + crlf + QStringLiteral("Version=1") + crlf;
    text += QStringLiteral("Maximum depth=") + depthText(survey.maximumDepth) + crlf;
    text += QStringLiteral("Order Down-Top=") + (survey.orderDownTop ? u'1' : u'0') + crlf;
    text += QStringLiteral("Step=") + depthText(survey.step) + crlf;
    text += QStringLiteral("File V=") + oneLine(survey.fileNameV) + crlf;
    text += QStringLiteral("File H=") + oneLine(survey.fileNameH) + crlf;
    text +=
        QStringLiteral("Elaboration Invert and sum=") + (survey.elaborationInvertAndSum ? u'1' : u'0') + crlf;
    text += QStringLiteral("Elaboration done=") + (survey.elaborationDone ? u'1' : u'0') + crlf;
    for (const DownholeEntry &entry : survey.listFiles)
        if (entry)
            text += entry->toString();
    for (const UnreadSurveyLines &unread : survey.unreadLines)
        for (const QString &line : unread.lines)
            text += line + crlf;
    // Lines the file ended inside of are the last it held.
    if (!survey.unreadLines.empty() && !survey.unreadLines.back().endsWithLineBreak &&
        !survey.unreadLines.back().lines.isEmpty())
        text.chop(crlf.size());
    const QByteArray bytes = TextFile::encode(text);
    QString why;
    const bool written = TextFile::writeAtomically(
        fullFileName, [&](QIODevice &device) { return device.write(bytes) == bytes.size(); }, false, &why);
    if (!written && error)
        *error = why.isEmpty() ? fullFileName : why;
    return written;
}

namespace {

// The survey file as lines, with the reading rules of its keys.
class SurveyText {
public:
    explicit SurveyText(const QString &text) : m_lines(text.split(QStringLiteral("\r\n"))) {}

    qsizetype size() const { return m_lines.size(); }
    const QString &line(qsizetype i) const { return m_lines[i]; }
    // The text before the first "=", or empty text for a line without one.
    QStringView key(qsizetype i) const {
        const qsizetype eq = m_lines[i].indexOf(QLatin1Char('='));
        return eq >= 0 ? QStringView(m_lines[i]).left(eq) : QStringView();
    }
    // Where the lines that read exactly `section` stand, top first.
    std::vector<qsizetype> sections(const QString &section) const {
        std::vector<qsizetype> at;
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines[i] == section)
                at.push_back(i);
        return at;
    }
    // The value of the first line in [from, to) whose key is `key`; empty text
    // when there is none.
    QString value(const QString &key, qsizetype from = 0, qsizetype to = -1) const {
        const qsizetype at = find(key, from, to);
        return at >= 0 ? m_lines[at].mid(m_lines[at].indexOf(QLatin1Char('=')) + 1) : QString();
    }
    bool has(const QString &key, qsizetype from, qsizetype to) const { return find(key, from, to) >= 0; }

private:
    // The first line in [from, to) whose key is `key`, or -1.
    qsizetype find(const QString &key, qsizetype from, qsizetype to) const {
        if (to < 0 || to > m_lines.size())
            to = m_lines.size();
        for (qsizetype i = from; i < to; ++i) {
            const QString &line = m_lines[i];
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0 && QStringView(line).left(eq) == key)
                return i;
        }
        return -1;
    }

    QStringList m_lines;
};

// Whole-number fields, rounded half to even; a value beyond the field's range
// marks the survey damaged and leaves `fallback`.
template <typename Int>
Int readWhole(const QString &text, const QString &key, Int fallback, QString &problem) {
    const double rounded = std::nearbyint(Vb::val(text)); // the default rounding: half to even
    if (!(rounded >= double(std::numeric_limits<Int>::min()) &&
          rounded <= double(std::numeric_limits<Int>::max()))) {
        if (problem.isEmpty())
            problem = key + QLatin1Char('=') + text;
        return fallback;
    }
    return static_cast<Int>(rounded);
}

// Depths, steps and the sampling length: a value beyond every number (an
// overflowing exponent, a run of digits no double holds) marks the survey
// damaged and leaves `fallback`; written back as it reads it would come back
// another value.
double readNumber(const QString &text, const QString &key, double fallback, QString &problem) {
    const double value = Vb::val(text);
    if (!std::isfinite(value)) {
        if (problem.isEmpty())
            problem = key + QLatin1Char('=') + text;
        return fallback;
    }
    return value;
}

bool readFlag(const QString &text) {
    return Vb::val(text) != 0.0;
}

const QString kRecordSection = QStringLiteral("FileDownHoleClass");

// The keys only a recording block holds.
bool isRecordKey(QStringView key) {
    return key == u"Depth" || key == u"Shot type" || key == u"File name" || key == u"Selected channel";
}

// A line that starts a recording block but is not the section line itself:
// what is left of a damaged "FileDownHoleClass".
bool isDamagedRecordSection(const QString &line) {
    return line.startsWith(kRecordSection) && line != kRecordSection;
}

// Where the lines of a recording that cannot be read start, given the first
// line that shows one (a damaged section line, or a key the block already had):
// back over the lines that belong to no block's values (what is left of its
// section line) and over its "Version" line, never over another section line.
qsizetype unreadStart(const SurveyText &file, qsizetype shown, qsizetype floor) {
    static const QStringList sections = {QStringLiteral("File cdh"), QStringLiteral("ConfigurationClass"),
                                         QStringLiteral("ChannelClass"), QStringLiteral("DownholeParameters"),
                                         kRecordSection};
    qsizetype start = shown;
    while (start > floor) {
        const QStringView key = file.key(start - 1);
        const bool noValue = key.isNull() && !sections.contains(file.line(start - 1));
        if (!noValue && key != u"Version")
            break;
        --start;
    }
    return start;
}

// The lines [from, to) as the file held them, without the empty lines at their
// end. Lines that run to the end of the file keep every line break they had,
// and none after a last line that the end of the file cut short.
UnreadSurveyLines unreadLines(const SurveyText &file, qsizetype from, qsizetype to) {
    UnreadSurveyLines unread;
    if (to == file.size()) {
        // The text after the file's last line break is its last line: empty
        // when the file ends with a line break.
        unread.endsWithLineBreak = file.line(to - 1).isEmpty();
        if (unread.endsWithLineBreak)
            --to;
    } else {
        while (to > from && file.line(to - 1).isEmpty())
            --to;
    }
    unread.line = static_cast<int>(from + 1);
    for (qsizetype i = from; i < to; ++i)
        unread.lines << file.line(i);
    return unread;
}

} // namespace

SurveyLoad loadDownholeList(const QString &fullFileName, DownholeSurvey &out, QString *problem) {
    ModuleError::Trace trace(kObject, QStringLiteral("loadDownholeList"));
    const QFileInfo info(fullFileName);
    out = DownholeSurvey();
    out.workFolder = info.absolutePath() + QLatin1Char('/');
    out.fileName = info.fileName();
    out.configuration = std::make_shared<ClassConfiguration>();
    QString text;
    if (!info.isFile() || !TextFile::readText(fullFileName, text))
        return SurveyLoad::NotWizard;
    const SurveyText file(text);
    QString damaged;
    const std::vector<qsizetype> head = file.sections(QStringLiteral("File cdh"));
    if (head.empty())
        return SurveyLoad::NotWizard;
    const int16_t version = readWhole<int16_t>(file.value(QStringLiteral("Version"), head.front() + 1),
                                               QStringLiteral("Version"), 0, damaged);
    if (version <= 0 && damaged.isEmpty())
        return SurveyLoad::NotWizard;

    ClassConfiguration &c = *out.configuration;
    c.setAutomaticOffsetApplied(readFlag(file.value(QStringLiteral("Automatic offset"))));
    c.setMemoLabel(file.value(QStringLiteral("Label")));
    c.setNoiseMonitor(readFlag(file.value(QStringLiteral("Noise monitor"))));
    c.setSamplingLen(readNumber(file.value(QStringLiteral("Len")), QStringLiteral("Len"), 0, damaged));
    c.setShotCoordinateX(file.value(QStringLiteral("Shot coordinate x")));
    c.setShotCoordinateY(file.value(QStringLiteral("Shot coordinate y")));
    c.setShotCoordinateZ(file.value(QStringLiteral("Shot coordinate z")));
    c.setSps(readWhole<int32_t>(file.value(QStringLiteral("Sps")), QStringLiteral("Sps"), 0, damaged));
    c.setStartFromPc(readFlag(file.value(QStringLiteral("Start from pc"))));

    // Block n runs from its section line to the next line of the same section
    // (the last one to the end of the file).
    auto blockEnd = [&](const std::vector<qsizetype> &at, size_t n) {
        return n + 1 < at.size() ? at[n + 1] : file.size();
    };
    // The parameters come after the channels in the file: a damaged channel is
    // named before them.
    QString parameterDamage;
    out.maximumDepth = readNumber(file.value(QStringLiteral("Maximum depth")),
                                  QStringLiteral("Maximum depth"), 0, parameterDamage);
    out.orderDownTop = readFlag(file.value(QStringLiteral("Order Down-Top")));
    out.step = readNumber(file.value(QStringLiteral("Step")), QStringLiteral("Step"), 0, parameterDamage);
    out.elaborationInvertAndSum = readFlag(file.value(QStringLiteral("Elaboration Invert and sum")));
    out.elaborationDone = readFlag(file.value(QStringLiteral("Elaboration done")));
    out.fileNameV = file.value(QStringLiteral("File V"));
    out.fileNameH = file.value(QStringLiteral("File H"));

    // The recordings first: the lines they leave unread are no part of the
    // configuration. A damaged channel is still the problem named first.
    QString recordDamage;
    const std::vector<qsizetype> records = file.sections(kRecordSection);
    // Recording lines before the first recording block: that block's section
    // line was damaged.
    const qsizetype firstRecord = records.empty() ? file.size() : records.front();
    for (qsizetype i = 0; i < firstRecord; ++i)
        if (isRecordKey(file.key(i)) || isDamagedRecordSection(file.line(i))) {
            out.unreadLines.push_back(unreadLines(file, unreadStart(file, i, 0), firstRecord));
            break;
        }
    for (size_t n = 0; n < records.size(); ++n) {
        const qsizetype from = records[n] + 1;
        qsizetype to = blockEnd(records, n);
        // A key the block had already, or a damaged section line, starts the
        // lines of another recording run into this block: they stay unread.
        QStringList seen;
        for (qsizetype i = from; i < to; ++i) {
            const QStringView key = file.key(i);
            const bool ownKey = isRecordKey(key) || key == u"Version";
            if (isDamagedRecordSection(file.line(i)) || (ownKey && seen.contains(key))) {
                const qsizetype start = unreadStart(file, i, from);
                out.unreadLines.push_back(unreadLines(file, start, to));
                to = start;
                break;
            }
            if (ownKey)
                seen << key.toString();
        }
        // The file ends inside its last entry, before the entry names its
        // recording: no shot of it was recorded, and the lines stay as they are.
        const bool cutShort = n + 1 == records.size() && to == file.size() &&
                              !file.has(QStringLiteral("File name"), from, to) &&
                              !file.has(QStringLiteral("Selected channel"), from, to);
        if (cutShort) {
            out.unreadLines.push_back(unreadLines(file, records[n], to));
            // A number too large for its field still marks the file damaged.
            readWhole<int16_t>(file.value(QStringLiteral("Shot type"), from, to), QStringLiteral("Shot type"),
                               0, recordDamage);
            continue;
        }
        auto entry = std::make_shared<ClassFileDownhole>();
        entry->depth = readNumber(file.value(QStringLiteral("Depth"), from, to), QStringLiteral("Depth"), 0,
                                  recordDamage);
        entry->fileName = file.value(QStringLiteral("File name"), from, to);
        entry->setHorizontalChannel(
            readWhole<int16_t>(file.value(QStringLiteral("Selected channel"), from, to),
                               QStringLiteral("Selected channel"), -1, recordDamage));
        entry->shotType = readWhole<int16_t>(file.value(QStringLiteral("Shot type"), from, to),
                                             QStringLiteral("Shot type"), 0, recordDamage);
        out.listFiles.push_back(std::move(entry));
    }
    // The file ends inside the section line of a new entry.
    const QString &last = file.line(file.size() - 1);
    const bool lastTaken = !out.unreadLines.empty() && !out.unreadLines.back().endsWithLineBreak;
    if (!lastTaken && !last.isEmpty() && last.size() < kRecordSection.size() &&
        kRecordSection.startsWith(last))
        out.unreadLines.push_back(unreadLines(file, file.size() - 1, file.size()));
    // A channel's section line among the lines kept unread starts no channel:
    // those lines are written back after the channels as they were, and a second
    // reading would find the channel twice.
    std::vector<qsizetype> channels;
    for (const qsizetype at : file.sections(QStringLiteral("ChannelClass"))) {
        const bool unread =
            std::any_of(out.unreadLines.begin(), out.unreadLines.end(), [at](const UnreadSurveyLines &u) {
                return at >= u.line - 1 && at < u.line - 1 + u.lines.size();
            });
        if (!unread)
            channels.push_back(at);
    }
    for (size_t n = 0; n < channels.size(); ++n) {
        const qsizetype from = channels[n] + 1;
        const qsizetype to = blockEnd(channels, n);
        auto channel = std::make_shared<classChannelOrvano>();
        channel->setCoordinateX(file.value(QStringLiteral("Coordinate x"), from, to));
        channel->setCoordinateY(file.value(QStringLiteral("Coordinate y"), from, to));
        channel->setCoordinateZ(file.value(QStringLiteral("Coordinate z"), from, to));
        channel->setEnabling(readFlag(file.value(QStringLiteral("Enabling"), from, to)));
        channel->setGain(readWhole<int16_t>(file.value(QStringLiteral("Gain"), from, to),
                                            QStringLiteral("Gain"), 0, damaged));
        channel->setId(
            readWhole<int16_t>(file.value(QStringLiteral("Id"), from, to), QStringLiteral("Id"), 0, damaged));
        c.addChannel(std::move(channel));
    }

    if (damaged.isEmpty())
        damaged = parameterDamage;
    if (damaged.isEmpty())
        damaged = recordDamage;
    if (problem)
        *problem = damaged;
    return damaged.isEmpty() ? SurveyLoad::Ok : SurveyLoad::Damaged;
}

QString recordingPath(const DownholeSurvey &survey, const ClassFileDownhole &entry) {
    if (!ClassicSurvey::isPlainFileName(entry.fileName))
        return QString();
    return survey.workFolder + entry.fileName;
}

QString recordingShown(const DownholeSurvey &survey, const ClassFileDownhole &entry, int language) {
    const QString path = recordingPath(survey, entry);
    if (!path.isEmpty())
        return QDir::toNativeSeparators(path);
    if (!entry.fileName.isEmpty())
        return entry.fileName;
    return ModuleStrings::getString3("%1, the entry at depth %2, %3, without a recording name",
                                     "%1, la voce a profondità %2, %3, senza nome di registrazione", language)
        .arg(QDir::toNativeSeparators(survey.fullFileName()), getDepthString(entry.depth).trimmed(),
             shotTypeText(entry.shotType, language));
}

void sortListFiles(DownholeList &list) {
    // A stable sort gives the order of the exchange sort on every key; entries
    // equal on all three keep their order.
    std::stable_sort(list.begin(), list.end(), [](const DownholeEntry &a, const DownholeEntry &b) {
        if (a->depth != b->depth)
            return a->depth < b->depth;
        if (a->shotType != b->shotType)
            return a->shotType < b->shotType;
        return QString::compare(a->fileName, b->fileName, Qt::CaseSensitive) < 0;
    });
}

DownholeList getListByShotType(const DownholeList &list, int16_t shotType) {
    DownholeList of;
    for (const DownholeEntry &entry : list)
        if (entry->shotType == shotType)
            of.push_back(entry);
    return of;
}

QString getDepthString(double depth) {
    // " 00.0" rounds halves away from zero.
    const double tenths = std::round(depth * 10.0) / 10.0;
    QString digits = QString::number(std::fabs(tenths), 'f', 1);
    if (digits.indexOf(QLatin1Char('.')) < 2)
        digits.prepend(QLatin1Char('0'));
    return (tenths < 0 ? QStringLiteral(" -") : QStringLiteral(" ")) + digits;
}

QString shotTypeText(int16_t shotType, int language) {
    switch (shotType) {
    case ClassFileDownhole::kShotP:
        return QStringLiteral("P");
    case ClassFileDownhole::kShotLeft:
        return ModuleStrings::getString3("S-Left", "S-Sinistra", language);
    case ClassFileDownhole::kShotRight:
        return ModuleStrings::getString3("S-Right", "S-Destra", language);
    default:
        return {};
    }
}

// ---- Depth sequence and shots to do ----

bool isSameDepth(double a, double b) {
    return std::fabs(a - b) < kDepthTolerance;
}

bool isDepthSequenceValid(double maximumDepth, double step) {
    if (!std::isfinite(maximumDepth) || !std::isfinite(step) || !(step > 0.0))
        return false;
    return maximumDepth < 0.0 || maximumDepth / step < double(kMaximumDepths);
}

std::vector<double> depthSequence(double maximumDepth, double step, bool orderDownTop) {
    std::vector<double> depths;
    if (!isDepthSequenceValid(maximumDepth, step))
        return depths;
    if (orderDownTop) {
        for (double d = maximumDepth; d >= 0.0; d -= step)
            depths.push_back(d);
    } else {
        for (double d = 0.0; d <= maximumDepth; d += step)
            depths.push_back(d);
    }
    return depths;
}

DownholeList getMissingShots(double maximumDepth, double step, bool orderDownTop, const DownholeList &list) {
    ModuleError::Trace trace(kObject, QStringLiteral("getMissingShots"));
    // The recorded depths of each shot type in order, so that each depth of the
    // sequence is looked up by halving: through the whole list, a survey of tens
    // of thousands of shots took minutes to open. A depth that is no number is
    // the same depth as none and stays out.
    std::array<std::vector<double>, 3> recorded;
    for (const DownholeEntry &e : list)
        if (e->shotType >= ClassFileDownhole::kShotP && e->shotType <= ClassFileDownhole::kShotRight &&
            !std::isnan(e->depth))
            recorded[static_cast<size_t>(e->shotType)].push_back(e->depth);
    for (std::vector<double> &depths : recorded)
        std::sort(depths.begin(), depths.end());
    const auto isRecorded = [&](int16_t type, double depth) {
        // Every depth the same as this one lies within twice the tolerance of
        // it, rounding included; those are tested as the whole list was.
        const std::vector<double> &depths = recorded[static_cast<size_t>(type)];
        for (auto d = std::lower_bound(depths.begin(), depths.end(), depth - 2 * kDepthTolerance);
             d != depths.end() && *d <= depth + 2 * kDepthTolerance; ++d)
            if (isSameDepth(*d, depth))
                return true;
        return false;
    };
    DownholeList missing;
    for (const double depth : depthSequence(maximumDepth, step, orderDownTop)) {
        for (int16_t type = ClassFileDownhole::kShotP; type <= ClassFileDownhole::kShotRight; ++type) {
            if (isRecorded(type, depth))
                continue;
            auto entry = std::make_shared<ClassFileDownhole>();
            entry->depth = depth;
            entry->shotType = type;
            missing.push_back(std::move(entry));
        }
    }
    return missing;
}

bool areSelectedTheChannels(const DownholeList &list) {
    return std::none_of(list.begin(), list.end(),
                        [](const DownholeEntry &e) { return e->isShear() && !e->hasHorizontalChannel(); });
}

} // namespace ModuleDownhole
