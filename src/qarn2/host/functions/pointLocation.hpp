#pragma once

#include <qarn2/host/cgeo/constrainedDelaunay.hpp>

namespace qarn2::functions {

struct Location {
    std::size_t triangle;
    std::array<double, 3> barycentric;
};

/// The triangle that holds the point, or nothing. A point on an edge or a vertex counts as inside, also if
/// rounding has put it just outside. Triangles may be oriented either way; those without area hold nothing.
std::optional<Location> locatePoint(std::vector<cgeo::Triangle> const& triangles,
                                    std::vector<cgeo::Point2> const& vertices, cgeo::Point2 const& point);

} // namespace qarn2::functions
