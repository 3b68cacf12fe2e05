#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/facets.hpp>

namespace meshkit::detail::tetra {

/// Changes a mesh round the triangles' nodes until every triangle is made up of its faces, and then removes
/// the tetrahedra outside them. Flips do nearly all of it. Some polyhedra have no tetrahedra on their own
/// nodes, and where flips fail, nodes are added at the places where the mesh crosses the surface (Weatherill
/// and Hassan, "Efficient three-dimensional Delaunay triangulation with automatic point creation and imposed
/// boundary constraints"). The facets record them, for the caller to take off the surface again.
///
/// Fails with `unfit_surface` where shells disagree on what is inside, and `meshing_failed` after bounded
/// effort.
facet_set recover_boundary(tet_mesh& mesh, std::vector<triangle> const& triangles, poller& poll);

} // namespace meshkit::detail::tetra
