#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/recovery.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// Improves the shapes of the tetrahedra, first on the whole and then the worst, and leaves the boundary as
/// it is. It flips, moves inner nodes and, if allowed, adds and removes them.
void optimise(tet_mesh& mesh, bool may_add_nodes, poller& poll);

/// Restores the boundary that was split, last split first, by sinking each split's node into the solid under
/// the triangles that it divided. Fails with `meshing_failed` if a node finds no room.
void undo_splits(tet_mesh& mesh, std::vector<surface_split> const& splits, poller& poll);

} // namespace meshkit::detail::tetra
