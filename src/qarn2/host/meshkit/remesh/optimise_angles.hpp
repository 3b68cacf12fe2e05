#pragma once

#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {

/// Raises the triangles' smallest angles, and those of the worst triangles most.
void optimise_angles(fitted_mesh& fitted);

} // namespace meshkit::detail::remesh
