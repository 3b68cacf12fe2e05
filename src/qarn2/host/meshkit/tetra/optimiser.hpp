#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/facets.hpp>

namespace meshkit::detail::tetra {

/// Improves the shapes of the tetrahedra, first on the whole and then the worst, and leaves the boundary as
/// it is. It flips, moves inner nodes and, if allowed, adds and removes them.
void optimise(tet_mesh& mesh, bool may_add_nodes, poller& poll);

/// Makes each facet one face again, by sinking the nodes that were added on it into the solid (George,
/// Borouchaki and Saltel, "'Ultimate' robustness in meshing an arbitrary polyhedron"). Fails with
/// `meshing_failed` if a node finds no room.
void restore_triangles(tet_mesh& mesh, facet_set const& facets, poller& poll);

} // namespace meshkit::detail::tetra
