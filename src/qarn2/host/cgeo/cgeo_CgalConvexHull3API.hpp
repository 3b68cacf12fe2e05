#pragma once

#include <array>
#include <cstddef>
#include <vector>

/// The convex hull of points in space, with exact predicates. Matrices are stored column after column.
///
/// The result depends on nothing but the input. The hull's points are its true corners, none inside a face
/// or an edge, in the order of their first occurrence. Each face is a fan of facets about its first corner,
/// and the facets are sorted.
class cgeo_CgalConvexHull3API {
public:
    /// Copies a `count`-by-3 matrix of points.
    cgeo_CgalConvexHull3API(double const* points, std::size_t count);

    /// Points that lie in one plane, or of which one is not finite, give no hull points and no facets.
    void BuildConvexHull();

    std::size_t NumHullPoints() const { return hullPoints_.size(); }
    /// Fills a `NumHullPoints()`-by-3 matrix.
    void GetHullPoints(double* points) const;

    std::size_t NumHullFacets() const { return facets_.size(); }
    /// Fills a `NumHullFacets()`-by-3 matrix with the numbers of hull points, counted from 1. Each facet is
    /// counter-clockwise seen from outside.
    void GetHullFacets(double* facets) const;

private:
    std::vector<std::array<double, 3>> points_;
    std::vector<std::array<double, 3>> hullPoints_;
    std::vector<std::array<std::size_t, 3>> facets_;
};
