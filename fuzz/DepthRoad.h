#pragma once
// Where the layers of a velocity analysis end up: the velocity-depth window's
// model, prepared and loaded as the window does before it is shown (the stored
// layer notes, the depth and layer charts, the layer table). Shared by the
// targets whose files become layers.

#include "ClassFileOrvano.h"
#include "ClassNormalMoveOut.h"
#include "ClassOrvanoGraphic.h"
#include "DepthModel.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fuzzsupport {

// The window draws its depth trace with ten steps per metre in each of its four
// depth panels. The conversion takes models down to 1,000 km (a 150 s
// recording reaches hundreds of km at ordinary velocities), and a model of a
// hundred km takes the window longer to prepare under the sanitizers than a
// fuzz input may run. Models down to 10 km, far below what these short
// sections reach at the velocities of rock, go on into the window; deeper ones
// stop at the hand-over, which is all the file decides.
constexpr size_t kDeepestModelMetres = 10000;

inline void openDepthModel(DepthTwin twin, const std::vector<double> &graphicDepth,
                           std::shared_ptr<const std::vector<ClassNormalMoveOut>> nmos,
                           double samplingTimeLen, const ClassFileOrvano &recording,
                           const ClassOrvanoGraphic &view, const QString &workFolder, int16_t language,
                           int16_t velocityType) {
    if (graphicDepth.size() > kDeepestModelMetres + 1)
        return;
    DepthModel model(twin);
    if (!model.initialize(graphicDepth, std::move(nmos), samplingTimeLen, recording, view, workFolder,
                          language, velocityType))
        return;
    model.load();
    model.tableRows();
    model.menuFlags();
}

} // namespace fuzzsupport
