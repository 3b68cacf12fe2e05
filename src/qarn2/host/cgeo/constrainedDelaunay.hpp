#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace qarn2::cgeo {

using Point2 = std::array<double, 2>;
using Segment = std::array<std::size_t, 2>;  ///< Point numbers, from 0.
using Triangle = std::array<std::size_t, 3>; ///< Point numbers, from 0.

/// A triangulation of the convex hull of some points. Its triangles are counter-clockwise, start at their
/// lowest number and are sorted, so the result depends on nothing but the input. Collinear points have none.
struct PlanarTriangulation {
    /// The given points, each under its own number, and after them any points at which segments cross.
    std::vector<Point2> points;
    /// For each point, the lowest number of a point at the same place. Triangles use only those numbers.
    std::vector<std::size_t> firstOccurrence;
    /// The triangles of the domain: those that are reached from afar across an odd number of segments.
    std::vector<Triangle> inside;
    /// The other triangles.
    std::vector<Triangle> outside;
};

/// Appends the segments of the closed loop through the points `first` to `first + count - 1`.
void appendLoop(std::vector<Segment>& segments, std::size_t first, std::size_t count);

/// The constrained Delaunay triangulation of the points, with exact predicates.
///
/// The segments must form closed loops, in any order and direction. One that is listed twice, such as the
/// bridge of a keyhole outline, is an edge with the domain on both sides or on neither. Points may repeat,
/// lie on segments or belong to none. Segments may overlap, cross or have no length. Where
/// one crosses another within rounding of its end, it is led through that end and no point is added.
///
/// Raises `HostError` for a coordinate that is not finite, a number out of range, a loop that is not closed,
/// and segments that cross more than 250,000 times.
PlanarTriangulation constrainedDelaunay(std::vector<Point2> points, std::vector<Segment> const& segments);

/// The same for input in which no point repeats, no segment repeats, and each segment is one edge of the
/// result, neither crossed by another nor passing through a point. Any other input promptly gives nothing.
std::optional<PlanarTriangulation> strictConstrainedDelaunay(std::vector<Point2> points,
                                                             std::vector<Segment> const& segments);

} // namespace qarn2::cgeo
