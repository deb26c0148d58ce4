#pragma once
// One recording of the stacking list: its file, whether it is the recording the
// window shows, and for each of its channels whether the channel takes part in
// the stack. The samples are not kept here; every stacking reads the file again.
//
// Until initUsedChannel has run every channel counts as not used and the
// changing operations do nothing; the channel count never changes after it.

#include <QString>
#include <cstdint>
#include <vector>

class classFileToStacking {
public:
    classFileToStacking();

    // Full path of the recording; the list compares names exactly.
    QString name;
    // True for the entry shown in the window's "Original" view.
    bool shown = true;

    int16_t channelsNumber() const { return m_channelsNumber; }
    // Only the first call counts: every channel used.
    void initUsedChannel(int16_t channelsNumber);
    void useChannel(int16_t index);
    void doNotUseChannel(int16_t index);
    void useAllChannels();
    void doNotUseAllChannels();
    // 1 every channel used, 0 some, -1 none (also before initUsedChannel and
    // for an entry without channels).
    int16_t stateOfUsedChannels() const;
    // False before initUsedChannel and outside 1 .. channelsNumber.
    bool used(int16_t channel) const;

private:
    void setChannel(int16_t index, bool value);

    int16_t m_channelsNumber = 0;
    std::vector<bool> m_usedChannels; // 0 .. channelsNumber, entry 0 unused
    bool m_isInitialized = false;
};
