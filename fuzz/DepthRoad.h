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

// Every model the conversion hands over goes on into the window, the deepest
// (ModuleReflection::kDeepestModelMetres) included: what a file's velocities
// cost the window is the file's to answer for.
inline void openDepthModel(DepthTwin twin, const std::vector<double> &graphicDepth,
                           std::shared_ptr<const std::vector<ClassNormalMoveOut>> nmos,
                           double samplingTimeLen, const ClassFileOrvano &recording,
                           const ClassOrvanoGraphic &view, const QString &workFolder, int16_t language,
                           int16_t velocityType) {
    DepthModel model(twin);
    if (!model.initialize(graphicDepth, std::move(nmos), samplingTimeLen, recording, view, workFolder,
                          language, velocityType))
        return;
    model.load();
    model.tableRows();
    model.menuFlags();
}

} // namespace fuzzsupport
