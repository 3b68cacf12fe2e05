#pragma once

#include <qarn2/host/cgeo/constrainedDelaunay.hpp>

namespace qarn2::cgeo {

using Point3 = std::array<double, 3>;

/// The facets of the convex hull, as `cgeo_CgalConvexHull3API` describes them, in the numbers of the points.
///
/// This is Quickhull (Barber, Dobkin and Huhdanpaa, 1996) on CGAL's exact predicates. CGAL's own rebuilds a
/// flat face for each corner that it gains, which takes quadratic time on a prism, and its result depends on
/// addresses in memory.
std::vector<Triangle> convexHull(std::vector<Point3> const& points);

} // namespace qarn2::cgeo
