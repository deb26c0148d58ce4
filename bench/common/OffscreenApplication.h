#pragma once
// The QApplication of a benchmark that needs widgets: on the offscreen platform,
// so that runs on a desktop and on a server without a display draw the same way.

#include <QApplication>

namespace OffscreenApplicationDetail {

// Chooses the offscreen platform before the application reads it; a platform
// named in the environment is kept, to watch a benchmark on a real screen.
struct OffscreenPlatform {
    OffscreenPlatform() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

} // namespace OffscreenApplicationDetail

// argc must outlive it, as for QApplication.
class OffscreenApplication : private OffscreenApplicationDetail::OffscreenPlatform, public QApplication {
public:
    OffscreenApplication(int &argc, char **argv) : QApplication(argc, argv) {}
};
