#pragma once

#include <cstddef>
#include <vector>

namespace qarn2::cgeo {

/// The boundary of the convex hull of points in the plane, read from a `count`-by-2 matrix stored column
/// after column, as the points' numbers from 0. It runs counter-clockwise from the lowest number on it, and
/// holds every point on the boundary, those inside an edge too; of points at one place, the first. Points in
/// one line give the two ends of the line, the lesser in x, or else in y, first; one point gives itself.
///
/// Andrew's monotone chain ("Another efficient algorithm for convex hulls in two dimensions", 1979) on CGAL's
/// exact predicates, in O(n log n) time for any order of the points. Raises `HostError` for a coordinate
/// that is not finite.
std::vector<std::size_t> planarConvexHull(double const* points, std::size_t count);

} // namespace qarn2::cgeo
