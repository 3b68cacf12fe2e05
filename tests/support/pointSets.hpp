#pragma once

/// Sets of points for the hulls and the search trees.

#include <support/geometryChecks.hpp>

#include <map>

namespace qarn2::test {

/// Uniform in the unit cube, and the same for the same seed.
std::vector<Vec3> randomPoints(std::size_t count, unsigned seed = 1);

/// A regular lattice that fills the cube from the origin to (side, side, side); x varies fastest.
std::vector<Vec3> latticePoints(int perEdge, double side = 1);

/// Named sets of about so many points that trouble a tree: repeated, flat, spaced exponentially, at the ends
/// of the range of doubles, or not all finite.
std::map<std::string, std::vector<Vec3>> hardPointSets(std::size_t count);

/// x, y and z of each point in turn.
std::vector<double> coordinatesOf(std::vector<Vec3> const& points);

} // namespace qarn2::test
