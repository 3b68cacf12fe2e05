#pragma once

#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/surf_remesh_t3.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

#include <set>

namespace meshkit::detail::remesh {

/// The caller's surface without coincident nodes and without triangles that have no area.
struct clean_input {
    std::vector<vec3> points; ///< all input nodes, less `origin` and divided by `scale`
    std::vector<triangle> triangles;
    std::vector<unsigned> sources; ///< the input triangle that each triangle is, or is a piece of
    std::vector<bool> hard_nodes;  ///< for each point; set also for the ends of hard edges
    std::set<std::uint64_t> hard_edges;
    double scale = 1; ///< a power of two, so that no product of lengths overflows and nothing is rounded
    /// Taken off the nodes before they are divided by `scale`: the middle of their box, as a multiple of
    /// `scale`, so that a surface far from the origin is read as near it, and neither step rounds there.
    vec3 origin;
    double diagonal = 0; ///< of the box round the triangles
    double noise = 0;    ///< a distance that rounding can account for
};

/// Needs arrays that have been checked. Fails with `unfit_surface` when a triangle without area cannot be got
/// rid of, or no other is left.
clean_input clean(surf_remesh_t3::mesher::data_type const& data, double coincidence_tolerance, poller& poll);

} // namespace meshkit::detail::remesh
