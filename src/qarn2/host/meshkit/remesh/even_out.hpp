#pragma once

#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {

/// Brings the edges near to their sizes by splitting, collapsing, flipping and smoothing, after Botsch and
/// Kobbelt, A remeshing approach to multiresolution modeling, 2004.
void even_out(fitted_mesh& fitted);

} // namespace meshkit::detail::remesh
