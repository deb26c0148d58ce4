#pragma once
// What the recognition needs of the modal recognition window (FormSystem): the
// window is initialised, shown modally (it runs ModuleSeriale::recognizeSystem
// itself on activation and follows the link's masterVersionChanged,
// boosterVersionChanged, channelVersionChanged and sendCommand signals to show
// the progress), and then hands back the result of its last run.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClassCommunication;
class ClassEvents;
class ClassSystem;

using ChannelIdList = std::vector<int16_t>;

class RecognitionWindow {
public:
    virtual ~RecognitionWindow() = default;
    virtual void initializeForRecognize(ClassSystem *system, ClassCommunication *communication,
                                        ClassEvents *events, int language, bool automaticSearch,
                                        const std::optional<ChannelIdList> &channelsToRecognize) = 0;
    // Shows the window modally; returns when it has closed.
    virtual void showModal() = 0;
    virtual int32_t resultAcquisition() const = 0;
};

using RecognitionWindowFactory = std::function<std::unique_ptr<RecognitionWindow>()>;
