/*
 * Computes the hull as triangles that index the input points, then drops the points that no
 * triangle uses and renumbers the corners to match. The getters only copy out what the last
 * `BuildConvexHull` left.
 */
#include <qarn2/host/cgeo/cgeo_CgalConvexHull3API.hpp>
#include <qarn2/host/cgeo/columnMajor.hpp>
#include <qarn2/host/cgeo/convexHull.hpp>

using qarn2::cgeo::Triangle;

cgeo_CgalConvexHull3API::cgeo_CgalConvexHull3API(double const* points, std::size_t count)
    : points_(qarn2::cgeo::readPoints<3>(points, count)) {}

void cgeo_CgalConvexHull3API::BuildConvexHull() {
    facets_ = qarn2::cgeo::convexHull(points_);
    std::vector<bool> isCorner(points_.size());
    for (Triangle const& facet : facets_)
        for (std::size_t const corner : facet)
            isCorner[corner] = true;

    hullPoints_.clear();
    // If the corners are points 0, 2, 3 and 5, they get rows 0, 1, 2 and 3; entries of other
    // points are never read.
    std::vector<std::size_t> rowOf(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (isCorner[i]) {
            rowOf[i] = hullPoints_.size();
            hullPoints_.push_back(points_[i]);
        }
    // Rows grow with the input index, so renumbering keeps the facets' sorted order.
    for (Triangle& facet : facets_)
        for (std::size_t& corner : facet)
            corner = rowOf[corner];
}

void cgeo_CgalConvexHull3API::GetHullPoints(double* points) const {
    qarn2::cgeo::writePoints(hullPoints_, points);
}

void cgeo_CgalConvexHull3API::GetHullFacets(double* facets) const {
    qarn2::cgeo::writeTriangles(facets_, facets);
}
