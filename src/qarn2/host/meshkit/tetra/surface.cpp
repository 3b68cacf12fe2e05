#include <qarn2/host/meshkit/self_intersections.hpp>
#include <qarn2/host/meshkit/tetra/delaunay.hpp>
#include <qarn2/host/meshkit/tetra/surface.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

#include <numeric>

namespace meshkit::detail::tetra {
namespace {

/// Whether every edge is run through exactly once in each direction.
bool is_closed_and_oriented(std::vector<triangle> const& triangles) {
    std::vector<std::uint64_t> rising, falling;
    for (triangle const& nodes : triangles)
        for (unsigned i = 0; i < 3; ++i) {
            unsigned const from = nodes[i], to = nodes[(i + 1) % 3];
            (from < to ? rising : falling).push_back(edge_key(from, to));
        }
    std::sort(rising.begin(), rising.end());
    std::sort(falling.begin(), falling.end());
    return rising == falling && std::adjacent_find(rising.begin(), rising.end()) == rising.end();
}

double enclosed_volume(std::vector<vec3> const& points, std::vector<triangle> const& triangles) {
    vec3 const apex = points[triangles[0][0]];
    double sum = 0;
    for (auto const& [a, b, c] : triangles)
        sum += dot(area_normal(points[a], points[b], points[c]), points[a] - apex);
    return sum / 6;
}

std::vector<double> mean_edge_lengths(std::vector<vec3> const& points,
                                      std::vector<triangle> const& triangles) {
    std::vector<double> means(points.size());
    std::vector<unsigned> counts(points.size());
    for (triangle const& nodes : triangles)
        for (unsigned i = 0; i < 3; ++i) {
            unsigned const node = nodes[i];
            means[node] += (norm(points[nodes[(i + 1) % 3]] - points[node]) - means[node]) / ++counts[node];
        }
    return means;
}

/// Numbers the nodes along a space-filling curve, and returns the given number of each. Nodes that no
/// triangle uses go last, where they cannot stretch the curve. The triangles follow their nodes.
std::vector<unsigned> sort_nodes(std::vector<vec3>& points, std::vector<triangle>& triangles,
                                 std::vector<double>& sizes) {
    std::vector<unsigned> given(points.size());
    std::iota(given.begin(), given.end(), 0u);
    auto const unused =
        std::stable_partition(given.begin(), given.end(), [&](unsigned node) { return sizes[node] > 0; });
    sort_spatially(points, given.begin(), unused);
    std::vector<unsigned> number(given.size());
    auto const given_points = points;
    auto const given_sizes = sizes;
    for (unsigned node = 0; node < given.size(); ++node) {
        number[given[node]] = node;
        points[node] = given_points[given[node]];
        sizes[node] = given_sizes[given[node]];
    }
    for (triangle& nodes : triangles)
        nodes = canonical({number[nodes[0]], number[nodes[1]], number[nodes[2]]});
    std::sort(triangles.begin(), triangles.end());
    return given;
}

} // namespace

closed_surface make_closed_surface(std::vector<vec3> points, std::vector<triangle> triangles) {
    require(!triangles.empty() && is_closed_and_oriented(triangles), unfit_surface);
    double const volume = enclosed_volume(points, triangles);
    if (volume < 0)
        for (triangle& nodes : triangles)
            std::swap(nodes[1], nodes[2]);
    auto sizes = mean_edge_lengths(points, triangles);
    box3 box;
    for (triangle const& nodes : triangles)
        for (unsigned node : nodes)
            box.add(points[node]);
    auto given = sort_nodes(points, triangles, sizes);
    return {std::move(points), std::move(given), std::move(triangles),
            std::move(sizes),  std::abs(volume), box};
}

void require_sound(closed_surface const& surface, poller& poll) {
    if (auto const crossings = self_intersections(surface.points, surface.triangles, poll, 1);
        !crossings.empty())
        throw failure{crossings[0].first == crossings[0].second ? unfit_surface : self_intersection};
    require(surface.volume != 0, unfit_surface);
}

} // namespace meshkit::detail::tetra
