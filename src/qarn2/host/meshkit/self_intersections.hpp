#pragma once

#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

#include <limits>
#include <utility>
#include <vector>

namespace meshkit::detail {

/// The pairs of triangles that have more in common than the nodes they share and the edge between those.
///
/// The answer is exact, so touching counts, also at two nodes in one place. The triangles need not be
/// manifold or oriented. One without area is reported as paired with itself, and with no other. Pairs have
/// the lower number first and come in ascending order; the search stops once it has `limit` of them.
/// Coordinates must be finite and node numbers in range.
///
/// The time is about in proportion to the triangles and to the pairs whose boxes overlap, leaving out pairs
/// at a node round which the triangles form one fan that does not fold over itself: those cost next to
/// nothing, however many meet there.
std::vector<std::pair<unsigned, unsigned>>
self_intersections(std::vector<vec3> const& points, std::vector<triangle> const& triangles, poller& poll,
                   std::size_t limit = std::numeric_limits<std::size_t>::max());

} // namespace meshkit::detail
