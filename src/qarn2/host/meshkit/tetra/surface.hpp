#pragma once

#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

namespace meshkit::detail::tetra {

/// The boundary of the solid to be filled: closed and facing outward. Its nodes are in an order along a
/// space-filling curve, which keeps neighbours near in memory: the given order may be any.
struct closed_surface {
    std::vector<vec3> points;
    std::vector<unsigned> given; ///< the given number of each node
    std::vector<triangle> triangles;
    std::vector<double> sizes; ///< the mean length of the edges at each node; 0 at one that no triangle uses
    double volume = 0;
    box3 box;
};

/// Checks that the triangles are closed and oriented alike, and turns them round if they face inward as a
/// whole. Fails with `unfit_surface`. It takes little time beside the rest of a run.
closed_surface make_closed_surface(std::vector<vec3> points, std::vector<triangle> triangles, poller& poll);

/// Checks, at some length, that the surface neither crosses nor touches itself and encloses a volume. Fails
/// with `self_intersection`, or with `unfit_surface` for a triangle without area or an empty inside.
void require_sound(closed_surface const& surface, poller& poll);

/// How element sizes change with the distance from the surface.
struct size_rule {
    double target;
    double gradation;
};

} // namespace meshkit::detail::tetra
