#pragma once
// One CMP point: a source-receiver geometry (shot X, receiver X) with its
// common midpoint, and every trace recorded with that geometry. A trace is a
// recording (its position in the finder's list of recordings, from 0) and a
// channel of it (from 1). The first trace is the one that made the point.

#include <cstddef>
#include <cstdint>
#include <vector>

class ClassCmpPoint {
public:
    double coordinateX = 0;        // the midpoint, metres
    double shotX = 0;              // shot X of the geometry
    double channelCoordinateX = 0; // receiver X of the geometry
    double distanceFromShot = 0;   // signed receiver-to-shot distance of the first trace

    void addTrace(int fileIndex, int channelIndex) {
        m_fileIndexes.push_back(fileIndex);
        m_channelIndexes.push_back(channelIndex);
    }
    int getNumberOfChannels() const { return static_cast<int>(m_fileIndexes.size()); }
    // The first trace's recording and channel (the point has at least one trace).
    int fileIndex() const { return m_fileIndexes.front(); }
    int channelIndex() const { return m_channelIndexes.front(); }
    // The index-th trace, from 1.
    int getFileIndex(int index) const { return m_fileIndexes.at(static_cast<size_t>(index - 1)); }
    int getChannelIndex(int index) const { return m_channelIndexes.at(static_cast<size_t>(index - 1)); }

private:
    std::vector<int> m_fileIndexes;
    std::vector<int> m_channelIndexes;
};

using CmpPoints = std::vector<ClassCmpPoint>;
