#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// The Delaunay tetrahedra, by the method of Bowyer and Watson, of the points and of eight more that follow
/// them and lie far outside. `spacings` tells how far each point is from its neighbours, roughly; 0 leaves it
/// out.
///
/// The points carry tiny random weights. Without them, four points on a circle, as regular surfaces have
/// everywhere, would make a tetrahedron that is flat but for rounding (Cheng et al., "Sliver exudation").
tet_mesh delaunay_mesh(std::vector<vec3> points, std::vector<double> const& spacings, poller& poll);

/// Sorts numbers of points along a space-filling curve, so that those near in the list are near in space.
void sort_spatially(std::vector<vec3> const& points, std::vector<unsigned>::iterator first,
                    std::vector<unsigned>::iterator last);

} // namespace meshkit::detail::tetra
