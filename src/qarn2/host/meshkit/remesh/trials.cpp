#include <qarn2/host/meshkit/remesh/even_out.hpp>
#include <qarn2/host/meshkit/remesh/front.hpp>
#include <qarn2/host/meshkit/remesh/optimise_angles.hpp>
#include <qarn2/host/meshkit/remesh/proximity_sizes.hpp>
#include <qarn2/host/meshkit/remesh/resample.hpp>
#include <qarn2/host/meshkit/remesh/shape_sizes.hpp>
#include <qarn2/host/meshkit/remesh/trials.hpp>
#include <qarn2/host/meshkit/self_intersections.hpp>

namespace meshkit::detail::remesh {
namespace {

/// A mesh of this many vertices takes a few gigabytes to make.
constexpr double most_vertices = 1e7;

/// What fine details may add, beyond a multiple of the vertices that the target size alone would give.
constexpr double spare_vertices = 1.5e6;

/// How often the mesh may be made anew for thin walls and narrow faces, and how often for faults.
constexpr int most_refinements = 3;
constexpr int most_repairs = 3;

/// With more of its triangles at fault than this fraction, a mesh has a fault that no local repair mends.
constexpr double widespread = 0.02;

unsigned vertex_budget(half_edge_mesh const& input, double area, double target) {
    double const expected = area / (equilateral_height * target * target);
    require(expected < most_vertices, too_many_elements);
    return static_cast<unsigned>(input.vertex_slots() +
                                 std::min(2 * most_vertices, 8 * expected + spare_vertices));
}

/// A vertex that is still an input point has not moved, so it still has that point's position.
new_mesh number(half_edge_mesh const& mesh, std::size_t input_points) {
    new_mesh result{std::vector<vec3>(input_points), {}, {}};
    std::vector<unsigned> nodes(mesh.vertex_slots());
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        nodes[v] = mesh.node(v);
        if (mesh.has_vertex(v) && nodes[v] != no_index)
            result.points[nodes[v]] = mesh.position(v);
        if (mesh.has_vertex(v) && nodes[v] == no_index) {
            nodes[v] = static_cast<unsigned>(result.points.size());
            result.points.push_back(mesh.position(v));
        }
    }
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t)
        if (mesh.has_triangle(t)) {
            auto const [a, b, c] = mesh.corners(t);
            result.triangles.push_back({nodes[a], nodes[b], nodes[c]});
            result.hosts.push_back(mesh.host(t));
        }
    return result;
}

/// In a shell much thinner than its elements, even the slight sag of a triangle counts against the volume.
/// The volume is that of the input; the area is the mesh's, as noise adds to the input's what is no shape.
bool distorts_shell(half_edge_mesh const& mesh, std::size_t triangle_count, double volume) {
    constexpr double tolerated = 0.015;
    double const area = mesh.area();
    double const thickness = 2 * std::abs(volume) / area;
    return thickness * thickness < area / static_cast<double>(triangle_count) / 2 &&
           std::abs(mesh.enclosed_volume() - volume) > tolerated * std::abs(volume);
}

/// Sources that halve the size round each triangle that crosses another or is too long. Balls twice as wide
/// as the triangles that cross go to `crossings`.
std::vector<size_source> repairs(new_mesh const& mesh, size_field const& sizes, poller& poll,
                                 std::vector<std::pair<vec3, double>>& crossings) {
    std::vector<bool> crosses(mesh.triangles.size());
    for (auto const& [a, b] : self_intersections(mesh.points, mesh.triangles, poll, crosses.size()))
        crosses[a] = crosses[b] = true;
    std::vector<size_source> sources;
    crossings.clear();
    for (std::size_t t = 0; t < crosses.size(); ++t) {
        auto const [a, b, c] = mesh.triangles[t];
        corner_points const points{mesh.points[a], mesh.points[b], mesh.points[c]};
        double const length = longest_side(points);
        if (crosses[t])
            crossings.emplace_back(centroid(points), 2 * length);
        if (crosses[t] || length > 1.5 * sizes.rules().target)
            sources.push_back(covering(points, std::min(length, sizes.at(centroid(points))) / 2));
    }
    return sources;
}

} // namespace

std::optional<new_mesh> mesh_by_trials(std::size_t input_points, reference_surface const& surface,
                                       size_rules const& rules, bool optimise, bool refine, poller& poll,
                                       std::vector<std::pair<vec3, double>>* crossings) {
    std::vector<std::pair<vec3, double>> crossed;
    // Each of these passes once over a large input, as long as the host should wait.
    double const area = surface.mesh.area();
    poll.ask();
    double const volume = surface.mesh.enclosed_volume();
    poll.ask();
    unsigned const budget = vertex_budget(surface.mesh, area, rules.target);
    // Made once the first mesh has been resampled: a fine input's copy in the fitted mesh is gone by then.
    std::optional<proximity_sizer> proximity;
    size_field sizes(rules, &poll);
    sizes.add(shape_sizes(surface, rules, poll));

    for (int trial = 0, repairs_made = 0; repairs_made <= most_repairs; ++trial) {
        fitted_mesh fitted(surface, sizes, budget, poll);
        advance_front(fitted, resample(fitted));
        if (refine && trial < most_refinements) {
            if (!proximity)
                proximity.emplace(surface, poll);
            if (auto const demands = proximity->demands(fitted); !demands.empty()) {
                sizes.add(demands);
                continue;
            }
        }
        even_out(fitted);
        if (optimise)
            optimise_angles(fitted);

        new_mesh result = number(fitted.mesh(), input_points);
        if (distorts_shell(fitted.mesh(), result.triangles.size(), volume)) {
            crossed.clear();
            break;
        }
        auto const demands = repairs(result, sizes, poll, crossed);
        if (demands.empty())
            return result;
        if (demands.size() > widespread * result.triangles.size()) {
            crossed.clear();
            break;
        }
        // Through noise, finer triangles only cross the more: there the geometry is to be kept instead.
        if (crossings && surface.has_noise() && !crossed.empty())
            break;
        sizes.add(demands);
        ++repairs_made;
    }
    if (crossings)
        *crossings = std::move(crossed);
    return std::nullopt;
}

} // namespace meshkit::detail::remesh
