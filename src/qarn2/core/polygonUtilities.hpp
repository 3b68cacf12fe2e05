#pragma once

/// A polygon lists its points in order, each once; the edge from the last back to the first is implied.

#include <qarn2/core/hostTypes.hpp>

namespace qarn2::geom::detail {

/// Writes the unit normal about which the polygon runs counter-clockwise. False, with nothing of use in
/// `normal`, for fewer than three points and for a polygon without a plane, or whose area is zero or
/// overflows.
bool polygonNormal(std::vector<Vector3_T<Numeric>> const& points, Vector3_T<Numeric>& normal);

/// The same for traced points, with the centroid of the area. The result is a constant: false only for a
/// polygon that is degenerate whatever the parameters.
TracedValue<bool> polygonCentroidAndNormal(std::vector<Vector3_T<Traced>> const& points,
                                           Vector3_T<Traced>& centroid, Vector3_T<Traced>& normal);

/// Evenly spaced points on a circle about the origin, counter-clockwise from +x.
std::vector<Vector2_T<Numeric>> circlePoints(std::size_t count, double radius);

/// The same points in the plane z = 0.
template <class Tag>
std::vector<Vector3_T<Tag>> loopTo3D(std::vector<Vector2_T<Tag>> const& loop) {
    return {loop.begin(), loop.end()};
}

/// All x, then all y: the layout of the host's arrays.
std::vector<double> loopToColumnMajor(std::vector<Vector2_T<Numeric>> const& loop);

} // namespace qarn2::geom::detail
