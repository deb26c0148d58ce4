#pragma once
// One channel whose download did not succeed (a partial download included), as
// the recordings log notes it: its position among the downloaded channels and
// what the link received for it.

#include <QString>
#include <cstdint>
#include <vector>

class ClassCommunicationError {
public:
    int32_t downloadSps() const { return m_downloadSps; }
    int32_t downloadLen() const { return m_downloadLen; }
    int32_t downloadNumberOfSamples() const { return m_downloadNumberOfSamples; }
    void initialize(int16_t indexOfChannel, int32_t numberOfSamples, int32_t downloadSps,
                    int32_t downloadLen);
    int16_t indexOfChannel() const { return m_indexOfChannel; }
    // "index-received-sps-len", e.g. 3-1990-1000-2000.
    QString toString() const;

private:
    int16_t m_indexOfChannel = 0;
    int32_t m_downloadNumberOfSamples = 0;
    int32_t m_downloadSps = 0;
    int32_t m_downloadLen = 0;
};

using CommunicationErrorList = std::vector<ClassCommunicationError>;
