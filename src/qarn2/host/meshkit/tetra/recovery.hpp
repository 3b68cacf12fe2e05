#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// A node put on the surface, and the triangles that it divides: one, or the two at an edge.
struct surface_split {
    unsigned node;
    std::vector<triangle> divided;
};

/// Changes a mesh round the triangles' nodes until every triangle is one of its faces, and then removes the
/// tetrahedra outside them. Flips do nearly all of it. Where they cannot, as some polyhedra have no
/// tetrahedra on their own nodes, the surface is split; the splits are returned in order, for the caller to
/// undo.
///
/// Fails with `unfit_surface` where shells disagree on what is inside, and `meshing_failed` after bounded
/// effort.
std::vector<surface_split> recover_boundary(tet_mesh& mesh, std::vector<triangle> const& triangles,
                                            poller& poll);

} // namespace meshkit::detail::tetra
