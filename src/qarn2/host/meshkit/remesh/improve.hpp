#pragma once

#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {

/// No edit here makes an edge longer than this many times the size wanted there.
inline constexpr double longest_edge = 1.45;

/// Brings the edges near to their sizes by splitting, collapsing, flipping and smoothing, after Botsch and
/// Kobbelt, A remeshing approach to multiresolution modeling, 2004.
void even_out(fitted_mesh& fitted, int rounds);

/// Raises the triangles' smallest angles, and those of the worst triangles most.
void optimise_angles(fitted_mesh& fitted);

} // namespace meshkit::detail::remesh
