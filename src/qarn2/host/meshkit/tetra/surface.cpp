/*
 * Turns loose points and triangles into a closed, outward-facing surface with a wanted size at
 * each node. Nodes are renumbered along a curve first, so the later steps all work in the new
 * numbers, and the permutation is returned with the surface to lead back to the given ones.
 * Topology is checked before volume, because the volume's sign, which decides the orientation,
 * means little on an open surface. Crossings and zero volume are left to a separate check on the
 * finished surface.
 */
#include <qarn2/host/meshkit/self_intersections.hpp>
#include <qarn2/host/meshkit/tetra/delaunay.hpp>
#include <qarn2/host/meshkit/tetra/surface.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

#include <numeric>

namespace meshkit::detail::tetra {
namespace {

/// Whether every edge is run through exactly once in each direction.
bool is_closed_and_oriented(std::vector<triangle> const& triangles, std::size_t node_count, poller& poll) {
    // The nodes to which each node's edges run, in order.
    std::vector<unsigned> first(node_count + 1), ends(3 * triangles.size());
    // Counts go one place up, so that the running sum turns them into starts: 2 and 3 edges give
    // 0, 2, 5.
    for (triangle const& nodes : triangles)
        for (unsigned node : nodes)
            ++first[node + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    // The copy advances as the slots fill, while `first` keeps the range limits for the searches
    // below.
    auto next = first;
    for (triangle const& nodes : triangles) {
        poll.tick();
        for (unsigned i = 0; i < 3; ++i)
            ends[next[nodes[i]]++] = nodes[(i + 1) % 3];
    }
    for (unsigned node = 0; node < node_count; ++node) {
        poll.tick();
        std::sort(ends.begin() + first[node], ends.begin() + first[node + 1]);
    }

    // Binary search, which relies on each node's range being sorted.
    auto const runs_once = [&](unsigned from, unsigned to) {
        auto const [low, high] =
            std::equal_range(ends.begin() + first[from], ends.begin() + first[from + 1], to);
        return high - low == 1;
    };
    for (unsigned from = 0; from < node_count; ++from) {
        poll.tick();
        // This rejects an edge from a node to itself, a repeated edge and one without its reverse.
        // Two triangles back to back, (0, 1, 2) and (0, 2, 1), pass, and enclose no volume.
        for (unsigned i = first[from]; i < first[from + 1]; ++i)
            if (ends[i] == from || !runs_once(from, ends[i]) || !runs_once(ends[i], from))
                return false;
    }
    return true;
}

// Sums signed tetrahedra between an apex and each triangle, positive where the triangles face
// outward. The apex is a node of the first triangle, so there must be one.
double enclosed_volume(std::vector<vec3> const& points, std::vector<triangle> const& triangles,
                       poller& poll) {
    vec3 const apex = points[triangles[0][0]];
    double sum = 0;
    for (auto const& [a, b, c] : triangles) {
        poll.tick();
        sum += dot(area_normal(points[a], points[b], points[c]), points[a] - apex);
    }
    return sum / 6;
}

std::vector<double> mean_edge_lengths(std::vector<vec3> const& points,
                                      std::vector<triangle> const& triangles) {
    std::vector<double> means(points.size());
    std::vector<unsigned> counts(points.size());
    for (triangle const& nodes : triangles)
        for (unsigned i = 0; i < 3; ++i) {
            unsigned const node = nodes[i];
            // A running mean: lengths 2 and 4 give 2, then 2 + (4 - 2) / 2 = 3. Only outgoing
            // edges count, which on a closed surface takes in each edge at a node once. Unused
            // nodes keep 0.
            means[node] += (norm(points[nodes[(i + 1) % 3]] - points[node]) - means[node]) / ++counts[node];
        }
    return means;
}

/// Numbers the nodes along a space-filling curve, and returns the given number of each. Nodes that no
/// triangle uses go last, where they cannot stretch the curve. The triangles follow their nodes.
std::vector<unsigned> sort_nodes(std::vector<vec3>& points, std::vector<triangle>& triangles, poller& poll) {
    std::vector<bool> used(points.size());
    for (triangle const& nodes : triangles) {
        poll.tick();
        for (unsigned node : nodes)
            used[node] = true;
    }
    std::vector<unsigned> given(points.size());
    std::iota(given.begin(), given.end(), 0u);
    auto const unused =
        std::stable_partition(given.begin(), given.end(), [&](unsigned node) { return used[node]; });
    sort_spatially(points, given.begin(), unused);
    std::vector<unsigned> number(given.size());
    auto const given_points = points;
    for (unsigned node = 0; node < given.size(); ++node) {
        poll.tick();
        // The inverse of `given`: where that is 2, 0, 1, `number` becomes 1, 2, 0.
        number[given[node]] = node;
        points[node] = given_points[given[node]];
    }
    // In the order of their lowest nodes, by counting.
    std::vector<unsigned> first(points.size() + 1);
    for (triangle& nodes : triangles) {
        poll.tick();
        // The counting sort below takes the first node as its key.
        nodes = canonical({number[nodes[0]], number[nodes[1]], number[nodes[2]]});
        ++first[nodes[0] + 1];
    }
    std::partial_sum(first.begin(), first.end(), first.begin());
    auto const given_triangles = triangles;
    for (triangle const& nodes : given_triangles) {
        poll.tick();
        // Each start moves on as its slot is filled, so triangles with the same lowest node keep
        // their order.
        triangles[first[nodes[0]]++] = nodes;
    }
    return given;
}

} // namespace

closed_surface make_closed_surface(std::vector<vec3> points, std::vector<triangle> triangles, poller& poll) {
    auto given = sort_nodes(points, triangles, poll);
    // The test for emptiness comes first, as the volume reads the first triangle.
    require(!triangles.empty() && is_closed_and_oriented(triangles, points.size(), poll), unfit_surface);
    double const volume = enclosed_volume(points, triangles, poll);
    // Swapping the last two nodes turns a triangle over and leaves its first node, and so the
    // sorted order, alone.
    if (volume < 0)
        for (triangle& nodes : triangles)
            std::swap(nodes[1], nodes[2]);
    auto sizes = mean_edge_lengths(points, triangles);
    box3 box;
    // Goes through the triangles rather than the points, so that unused nodes cannot widen the
    // box.
    for (triangle const& nodes : triangles)
        for (unsigned node : nodes)
            box.add(points[node]);
    return {std::move(points), std::move(given), std::move(triangles),
            std::move(sizes),  std::abs(volume), box};
}

void require_sound(closed_surface const& surface, poller& poll) {
    // A pair that names the same triangle twice concerns that triangle alone, and so counts as an
    // unfit surface rather than a crossing.
    if (auto const crossings = self_intersections(surface.points, surface.triangles, poll, 1);
        !crossings.empty())
        throw failure{crossings[0].first == crossings[0].second ? unfit_surface : self_intersection};
    require(surface.volume != 0, unfit_surface);
}

} // namespace meshkit::detail::tetra
