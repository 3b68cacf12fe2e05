#pragma once

#include <array>
#include <vector>

namespace qarn2::test {

/// A closed polygon, the first point not repeated. The material lies to its left, so an outline runs
/// counter-clockwise and a hole clockwise.
using PlanarLoop = std::vector<std::array<double, 2>>;

/// Counter-clockwise from (left, bottom).
PlanarLoop rectangleLoop(double left, double bottom, double right, double top);

/// Points at equal angles about the origin, counter-clockwise from the x axis, at the radii in turn.
PlanarLoop radialLoop(std::size_t count, std::vector<double> const& radii);

PlanarLoop regularPolygon(int corners, double radius, std::array<double, 2> centre = {});
PlanarLoop reversed(PlanarLoop loop);

} // namespace qarn2::test
