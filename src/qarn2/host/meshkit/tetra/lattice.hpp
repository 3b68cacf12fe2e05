#pragma once

#include <qarn2/host/meshkit/tetra/surface.hpp>

namespace meshkit::detail::tetra {

/// The points of a body-centred cubic lattice in the bulk of the solid, where elements have the target size.
/// Its Delaunay tetrahedra are all alike, with dihedral angles of 60 and 90 degrees, and need no further
/// work. Room is left along the surface for the elements that lead from its sizes to the target.
std::vector<vec3> bulk_lattice(closed_surface const& surface, size_rule const& rule, poller& poll);

/// How many tetrahedra a lattice for that size has in that volume.
double lattice_tet_count(double volume, double size);

} // namespace meshkit::detail::tetra
