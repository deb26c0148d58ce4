/*
 * Implements the horizontal-channel selection over the survey it holds by reference. depthList is
 * rebuilt from the survey's list on every call, so each method sees the list as it stands at that
 * moment. getIndexSelectionToDo finds the first depth without a channel above 0, and loadWaveforms
 * reads that depth's two S recordings and proposes a channel. The two loaded recordings live and
 * die together: drop clears both, and isLoaded needs both. chooseChannel, resetToAutomatic and
 * apply do nothing useful until a load has succeeded; apply then stores the choice and loads the
 * next depth to choose.
 */
#include "DownholeSelection.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleStrings.h"

#include <QDir>

namespace {
const QString kObject = QStringLiteral("Form - frmDownholeWizardSelection");
}

DownholeSelection::DownholeSelection(DownholeSurvey &survey, int language)
    : m_survey(survey), m_language(language) {}

DownholeSelection::~DownholeSelection() = default;

// Each S-left record is paired only with the first S-right record at its depth. The entry gets a
// channel only when both agree on a value above 0; otherwise it keeps the record type's default.
// Example: left 3 and right 3 give 3, while left 3 and right 2 set nothing. Two S-left records at
// one depth give two entries.
DownholeList DownholeSelection::getListOfHorizontalChannels(const DownholeList &list) {
    DownholeList depths;
    for (const DownholeEntry &left : list) {
        if (left->shotType != ClassFileDownhole::kShotLeft)
            continue;
        auto entry = std::make_shared<ClassFileDownhole>();
        entry->depth = left->depth;
        for (const DownholeEntry &right : list)
            if (right->shotType == ClassFileDownhole::kShotRight &&
                ModuleDownhole::isSameDepth(right->depth, left->depth)) {
                // The loop breaks on the first same-depth S-right even when the channels differ,
                // so later S-right records at that depth are never consulted.
                if (right->horizontalChannel() == left->horizontalChannel() && left->horizontalChannel() > 0)
                    entry->setHorizontalChannel(left->horizontalChannel());
                break;
            }
        depths.push_back(std::move(entry));
    }
    ModuleDownhole::sortListFiles(depths);
    return depths;
}

// Example: depths whose channels are 2, -1 and 3 give 2, the 1-based position of the -1.
int DownholeSelection::getIndexSelectionToDo() const {
    const DownholeList depths = depthList();
    for (size_t i = 0; i < depths.size(); ++i)
        if (depths[i]->horizontalChannel() <= 0)
            return static_cast<int>(i) + 1;
    return -1;
}

void DownholeSelection::drop() {
    m_left.reset();
    m_right.reset();
}

bool DownholeSelection::prepareSelection() {
    // When every depth has a channel, m_index becomes -1, loadWaveforms refuses it, and m_index is
    // set to 0, so apply returns false until another depth is loaded.
    m_index = getIndexSelectionToDo();
    if (!loadWaveforms(m_index))
        m_index = 0;
    return m_index > 0;
}

bool DownholeSelection::loadWaveforms(int index) {
    ModuleError::Trace trace(kObject, QStringLiteral("loadWaveforms"));
    // Dropping first means that every false return below leaves nothing loaded, not the pair of an
    // earlier depth.
    drop();
    const DownholeList depths = depthList();
    if (index <= 0 || index > static_cast<int>(depths.size()))
        return false;
    const double depth = depths[static_cast<size_t>(index - 1)]->depth;
    DownholeEntry left, right;
    // Later matches overwrite earlier ones, so the last S-left and the last S-right recording at
    // the depth are the ones used.
    for (const DownholeEntry &e : m_survey.listFiles) {
        if (!ModuleDownhole::isSameDepth(e->depth, depth))
            continue;
        if (e->shotType == ClassFileDownhole::kShotLeft)
            left = e;
        else if (e->shotType == ClassFileDownhole::kShotRight)
            right = e;
    }
    // The shot named in the message is the one that is absent; when the left is found it is the
    // S-right, otherwise the S-left.
    if (!left || !right) {
        Dialogs::msgBox(
            ModuleStrings::getString3(
                "The depth %1 has no %2 recording: record it before choosing its horizontal channel.",
                "La profondità %1 non ha la registrazione %2: registrala prima di scegliere il suo "
                "canale orizzontale.",
                m_language)
                .arg(ModuleDownhole::getDepthString(depth).trimmed(),
                     ModuleDownhole::shotTypeText(
                         left ? ClassFileDownhole::kShotRight : ClassFileDownhole::kShotLeft, m_language)),
            Dialogs::vbExclamation,
            ModuleStrings::getString3("Downhole: Horizontal channel selection", "Sismogrammi", m_language));
        return false;
    }
    // Reads one recording from the path the survey gives its entry. calcola_riferimenti runs only
    // after a successful read, and a failed read yields nullptr.
    auto readOne = [&](const DownholeEntry &e) -> std::unique_ptr<ClassFileOrvano> {
        auto r = std::make_unique<ClassFileOrvano>();
        r->setNome(ModuleDownhole::recordingPath(m_survey, *e));
        if (!r->leggi())
            return nullptr;
        r->calcola_riferimenti();
        return r;
    };
    m_left = readOne(left);
    // The right recording is read only after the left one succeeds, which is why a null m_left
    // names the left entry as the one that failed.
    if (m_left)
        m_right = readOne(right);
    if (!m_left || !m_right) {
        const DownholeEntry &failed = m_left ? right : left;
        // Both recordings are cleared before the message so that a half-loaded pair never counts
        // as loaded.
        drop();
        ModuleFileOrvano::messaggioFiledanneggiato(
            m_language, ModuleDownhole::recordingShown(m_survey, *failed, m_language));
        return false;
    }
    // A channel the two records already share (anything but -1) is kept; any other case falls back
    // to the automatic choice.
    m_selectedChannel =
        left->horizontalChannel() == right->horizontalChannel() && left->horizontalChannel() != -1
            ? left->horizontalChannel()
            : selectTheChannelWithGreaterAmplitude();
    return true;
}

// Example: the left's best channel is 2 with band 30.0 and the right's is 3 with band 25.0, which
// gives 2. At equal bands the left's channel wins, and a recording without a best channel counts
// as band 0.
int16_t DownholeSelection::selectTheChannelWithGreaterAmplitude() const {
    if (!isLoaded())
        return 0;
    const int l = ModuleFileOrvano::getChannelWithGreaterAmplitude(*m_left);
    const int r = ModuleFileOrvano::getChannelWithGreaterAmplitude(*m_right);
    const double bandLeft = l > 0 ? m_left->Banda(static_cast<int16_t>(l)) : 0.0;
    const double bandRight = r > 0 ? m_right->Banda(static_cast<int16_t>(r)) : 0.0;
    return static_cast<int16_t>(bandLeft >= bandRight ? l : r);
}

void DownholeSelection::resetToAutomatic() {
    if (isLoaded())
        m_selectedChannel = selectTheChannelWithGreaterAmplitude();
}

bool DownholeSelection::chooseChannel(int channel) {
    if (!isLoaded())
        return false;
    // The upper limit comes from the left recording's channel count only.
    if (channel > 1 && channel <= m_left->numerocanali()) {
        m_selectedChannel = static_cast<int16_t>(channel);
        return true;
    }
    Dialogs::msgBox(ModuleStrings::getString3(
                        "You can not select the first channel because it is the vertical channel.",
                        "Non si può selezionare il primo canale perchè è quello verticale.", m_language),
                    Dialogs::vbExclamation,
                    ModuleStrings::getString3("Bad selection", "Selezione errata", m_language));
    return false;
}

bool DownholeSelection::apply() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdApply_Click"));
    const DownholeList depths = depthList();
    if (!isLoaded() || m_index <= 0 || m_index > static_cast<int>(depths.size()))
        return false;
    const double depth = depths[static_cast<size_t>(m_index - 1)]->depth;
    const QString file = m_survey.fullFileName();
    // Only this fresh copy of the survey file is changed and saved. m_survey takes its list,
    // unread lines and folder only after the save succeeds, so a failure leaves both the file and
    // memory as they were.
    DownholeSurvey onDisk;
    QString problem;
    const SurveyLoad load = ModuleDownhole::loadDownholeList(file, onDisk, &problem);
    if (load != SurveyLoad::Ok) {
        Dialogs::msgBox(
            ModuleStrings::getString3(
                "The survey file %1 is not found or is not a survey of the downhole wizard: the "
                "channel is not stored.",
                "Il file dell'indagine %1 non è stato trovato o non è un'indagine della procedura "
                "guidata downhole: il canale non viene memorizzato.",
                m_language)
                .arg(QDir::toNativeSeparators(file)),
            Dialogs::vbCritical,
            ModuleStrings::getString3("Downhole: Horizontal channel selection", "Sismogrammi", m_language));
        return false;
    }
    // isShear covers S-left and S-right alike, so every shear record at the depth gets the
    // channel, duplicates included.
    for (const DownholeEntry &e : onDisk.listFiles)
        if (e->isShear() && ModuleDownhole::isSameDepth(e->depth, depth))
            e->setHorizontalChannel(m_selectedChannel);
    QString why;
    if (!ModuleDownhole::saveDownholeList(onDisk, file, &why)) {
        Dialogs::msgBox(
            ModuleStrings::getString3("The survey file cannot be written:",
                                      "Il file dell'indagine non può essere scritto:", m_language) +
                QStringLiteral("\r\n") + QDir::toNativeSeparators(why),
            Dialogs::vbCritical,
            ModuleStrings::getString3("Downhole: Horizontal channel selection", "Sismogrammi", m_language));
        return false;
    }
    m_survey.listFiles = onDisk.listFiles;
    m_survey.unreadLines = onDisk.unreadLines;
    m_survey.workFolder = onDisk.workFolder;
    // The result of loading the next depth is not passed on: true means the channel was stored,
    // even when no depth is left to load.
    prepareSelection();
    return true;
}
