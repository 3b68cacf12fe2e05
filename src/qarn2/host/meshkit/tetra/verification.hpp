#pragma once

#include <qarn2/host/meshkit/tetra/surface.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// Whether every tetrahedron is positive beyond rounding, every inner face lies between two of them and the
/// other faces are exactly the surface's triangles. Together these prove that the tetrahedra fill the solid
/// once. The volumes are compared as well.
bool fills_exactly(tet_mesh const& mesh, closed_surface const& surface, poller& poll);

} // namespace meshkit::detail::tetra
