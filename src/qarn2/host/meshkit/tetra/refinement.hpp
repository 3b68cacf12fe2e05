#pragma once

#include <qarn2/host/meshkit/tetra/surface.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// Adds inner nodes until no tetrahedron is much larger than the rule allows, advancing from the boundary in
/// layers (after Rebay, "Efficient unstructured mesh generation by means of Delaunay triangulation and
/// Bowyer-Watson algorithm"). `sizes` has the size wanted at each node of the mesh. Fails with
/// `too_many_elements` on passing `tet_limit`.
void refine(tet_mesh& mesh, std::vector<double> sizes, size_rule const& rule, double tet_limit, poller& poll);

} // namespace meshkit::detail::tetra
