#pragma once
// What the wizard's horizontal-channel selection does, without its window: the
// list of depths with their agreed channel, the next depth to choose, loading
// its two S recordings, the automatic and the manual choice, and Apply, which
// reads the survey file again and writes the choice into that depth's S records.
//
// It works on the step machine's survey: Apply replaces its list (and folder)
// with the fresh read of the survey file.

#include "DownholeSurvey.h"

#include <QString>
#include <memory>

class ClassFileOrvano;

class DownholeSelection {
public:
    DownholeSelection(DownholeSurvey &survey, int language);
    ~DownholeSelection();

    // One entry per S-left record: its depth and the channel agreed by it and
    // the first S-right record of that depth (-1 when they differ, when the
    // channel is not above 0, or without an S-right record), sorted by depth.
    static DownholeList getListOfHorizontalChannels(const DownholeList &list);
    DownholeList depthList() const { return getListOfHorizontalChannels(m_survey.listFiles); }
    // The 1-based index of the first depth without a channel above 0; -1 when
    // every depth has one.
    int getIndexSelectionToDo() const;

    // Loads the next depth to choose; false (nothing loaded) when there is none
    // or it cannot be loaded.
    bool prepareSelection();
    // Loads depth-list entry `index` (1-based): its last S-left and S-right
    // recordings. False, with both dropped, after a message: a recording that
    // cannot be read, or a depth without an S-right recording (naming the
    // missing shot).
    bool loadWaveforms(int index);
    int indexSelectionToDo() const { return m_index; }
    bool isLoaded() const { return m_left && m_right; }
    const ClassFileOrvano *left() const { return m_left.get(); }
    const ClassFileOrvano *right() const { return m_right.get(); }

    int16_t selectedChannel() const { return m_selectedChannel; }
    // The channel of the larger band among both recordings' best horizontal
    // channel; the left one's at equal bands; 0 when neither has one.
    int16_t selectTheChannelWithGreaterAmplitude() const;
    void resetToAutomatic();
    // A channel picked by hand: channel 1 (the vertical) or less is refused
    // with a message. True when taken.
    bool chooseChannel(int channel);

    // Writes the selected channel into every S record of the loaded depth of
    // the survey file, read again first, then loads the next depth to choose.
    // False, writing nothing, when no depth is loaded, the survey file is no
    // wizard survey any more or it cannot be written (said with the path).
    bool apply();

private:
    void drop();

    DownholeSurvey &m_survey;
    int m_language;
    int m_index = 0;
    std::unique_ptr<ClassFileOrvano> m_left;
    std::unique_ptr<ClassFileOrvano> m_right;
    int16_t m_selectedChannel = 0;
};
