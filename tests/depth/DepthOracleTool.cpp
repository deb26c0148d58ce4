// Prints what the velocity-depth model makes of a pick list and a depth trace,
// for depth_oracle_check.py to recompute with numpy.
//
// Input (stdin): "twin length" (twin 0 reflection, 1 single recording), the
// number of picks and one "time0 velocity" line each, the number of depth bins
// and their amplitudes. Output: the table rows (C locale, ";" between cells)
// as "ROW ...", the points of the velocity-by-depth and velocity-by-time
// charts as "LAYER x y" and "BYTIME x y", the smoothed depth chart as "DEPTH x y".

#include "ClassGraphic.h"
#include "DepthModel.h"

#include <cstdio>
#include <iostream>
#include <vector>

int main() {
    int twinCode = 0;
    double length = 0;
    size_t n = 0, m = 0;
    std::cin >> twinCode >> length >> n;
    DepthLayers::Picks nmos(n);
    for (auto &p : nmos) {
        double t = 0, v = 0;
        std::cin >> t >> v;
        p.initialize(t, v);
    }
    std::cin >> m;
    std::vector<double> trace(m);
    for (double &x : trace)
        std::cin >> x;
    const DepthTwin twin = twinCode == 0 ? DepthTwin::Plov : DepthTwin::Zul;
    for (const QStringList &row :
         DepthLayers::tableRows(twin, nmos, length, 1, {QString()}, 0, QLocale(QLocale::C)))
        std::printf("ROW %s\n", row.join(QLatin1Char(';')).toUtf8().constData());
    ClassGraphic layer, byTime, depth;
    DepthLayers::initializeGraphicLayer(layer, twin, nmos, length);
    DepthLayers::fillLayerByTime(byTime, twin, nmos);
    DepthLayers::fillDepthChart(depth, trace);
    for (const ClassPoint &p : layer.points())
        std::printf("LAYER %.17g %.17g\n", p.xValue(), p.yValue());
    for (const ClassPoint &p : byTime.points())
        std::printf("BYTIME %.17g %.17g\n", p.xValue(), p.yValue());
    for (const ClassPoint &p : depth.points())
        std::printf("DEPTH %.17g %.17g\n", p.xValue(), p.yValue());
    return 0;
}
