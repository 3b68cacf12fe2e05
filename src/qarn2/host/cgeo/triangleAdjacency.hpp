#pragma once

#include <qarn2/host/cgeo/constrainedDelaunay.hpp>

namespace qarn2::cgeo {

/// Stands for the corner across an edge of the boundary.
inline constexpr std::size_t noCorner = static_cast<std::size_t>(-1);

/// For each corner, numbered 3t + k in triangle t, the corner that faces it across its opposite edge.
/// Triangles may be oriented either way. Where more than two share an edge, they are paired in their order.
std::vector<std::size_t> facingCorners(std::vector<Triangle> const& triangles);

} // namespace qarn2::cgeo
