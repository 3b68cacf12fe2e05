#pragma once

#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {

/// Fills the faces with vertices in the pattern of a triangular lattice, which no smoothing could find.
///
/// A front advances from the feature lines and the seed vertices, each edge of it placing a vertex at its
/// ideal apex unless that is too near to others. The free vertices that the mesh had serve as scaffolding and
/// are removed as the front passes. Connectivity is left to Delaunay flips, so fronts that meet need no care.
void advance_front(fitted_mesh& fitted, std::vector<unsigned> const& seeds);

} // namespace meshkit::detail::remesh
