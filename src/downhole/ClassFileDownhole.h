#pragma once
// One recording of a wizard downhole survey: the depth it was shot at, the shot
// type, the recording's file name (without folder: it lies in the survey's
// folder) and the horizontal channel chosen for an S shot.
//
// The wizard's steps share entries, not copies: the lists of shots by type and
// the step windows hold the same objects as the survey's list.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ClassFileDownhole {
public:
    // Shot types as stored in the survey file.
    static constexpr int16_t kShotP = 0;
    static constexpr int16_t kShotLeft = 1;
    static constexpr int16_t kShotRight = 2;

    double depth = 0.0;
    int16_t shotType = 0;
    QString fileName;

    // -1 in a new entry; only a channel above 1 counts as chosen (channel 1 is
    // the vertical sensor).
    int16_t horizontalChannel() const { return m_horizontalChannel; }
    void setHorizontalChannel(int16_t channel) { m_horizontalChannel = channel; }
    bool hasHorizontalChannel() const { return m_horizontalChannel > 1; }
    bool isShear() const { return shotType == kShotLeft || shotType == kShotRight; }

    // The entry's "FileDownHoleClass" block of the survey file, six CR LF
    // ended lines. The depth is written with the digits that read back to the
    // same double; a line break inside the file name is written as a blank.
    QString toString() const;

private:
    int16_t m_horizontalChannel = -1;
};

using DownholeEntry = std::shared_ptr<ClassFileDownhole>;
using DownholeList = std::vector<DownholeEntry>;
