#pragma once

#include <qarn2/host/cgeo/constrainedDelaunay.hpp>

namespace qarn2::functions {

using cgeo::Point2;
using cgeo::Triangle;

/// A closed polygon that runs in either direction.
using Loop = std::vector<Point2>;
/// The boundary of a cross-section: its outer loop, then its holes.
using Loops = std::vector<Loop>;

double distance(Point2 const& a, Point2 const& b);

/// The points of all the loops, one loop after the other.
std::vector<Point2> allPoints(Loops const& loops);

/// The length of all the loops together.
double perimeter(Loops const& loops);

/// The constrained Delaunay triangulation of a valid section, in the numbers of `allPoints`. Triangles are
/// counter-clockwise. Of a point that a loop repeats consecutively, they use the first.
///
/// A section is not valid, and gives nothing, if a loop crosses or touches itself or another, a hole lies
/// outside the outer loop or inside a hole, there is no area, or a coordinate is not finite.
std::optional<std::vector<Triangle>> triangulateSection(Loops const& loops);

} // namespace qarn2::functions
