/*
 * Helpers shared by the section tests, which build loops of traced coordinates and turn computed
 * properties into plain numbers for comparison.
 */
#pragma once

#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>
#include <support/sectionShapes.hpp>

namespace qarn2::test {

using Loop = geom::Closed2DGeometry::Loop;

inline Loop traced(PlanarLoop const& loop) {
    Loop corners;
    for (auto const& [x, y] : loop)
        corners.emplace_back(x, y);
    return corners;
}

/// Counter-clockwise from (left, bottom).
inline Loop box(double left, double bottom, double right, double top) {
    return traced(rectangleLoop(left, bottom, right, top));
}

// Starts at the last corner, so reversing twice gives back the same loop.
inline Loop reversed(Loop const& loop) {
    return {loop.rbegin(), loop.rend()};
}

/// A, Cx, Cy, Tx, Ty, Ixx, Iyy, Ixy and J.
inline std::vector<double> numbersOf(geom::Closed2DGeometry::GeometricProperties const& p,
                                     BindingSet const& bindings = {}) {
    // The properties may hold unbound parameters, which need their values in the bindings; with
    // none given they must be constant.
    return numericize(std::vector{p.area, p.centroid.coord(0), p.centroid.coord(1), p.tPoint.coord(0),
                                  p.tPoint.coord(1), p.secondMoments.coord(0), p.secondMoments.coord(1),
                                  p.secondMoments.coord(2), p.torsionConstant},
                      bindings);
}

} // namespace qarn2::test
