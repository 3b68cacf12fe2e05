/*
 * Remeshes a triangle surface by trial and repair. The input is checked, cleaned and brought to an
 * internal scale, and its features and shape give a reference surface and a size field. Each trial
 * then builds a whole new mesh from these; narrow places or faults in it add sources of smaller
 * size to the field, which is what one trial hands on to the next. The first mesh without faults
 * is scaled back and written out in the caller's numbering, and after the last trial the run
 * fails.
 */
#include <qarn2/host/meshkit/remesh/features.hpp>
#include <qarn2/host/meshkit/remesh/front.hpp>
#include <qarn2/host/meshkit/remesh/improve.hpp>
#include <qarn2/host/meshkit/remesh/proximity_sizes.hpp>
#include <qarn2/host/meshkit/remesh/resample.hpp>
#include <qarn2/host/meshkit/remesh/shape_sizes.hpp>
#include <qarn2/host/meshkit/self_intersections.hpp>
#include <qarn2/host/meshkit/surf_remesh_t3.hpp>

namespace meshkit::detail::remesh {
namespace {

using settings_type = surf_remesh_t3::mesher::settings_type;
using data_type = surf_remesh_t3::mesher::data_type;

/// A mesh of this many vertices takes a few gigabytes to make.
constexpr double most_vertices = 1e7;

/// What fine details may add, beyond a multiple of the vertices that the target size alone would give.
constexpr double spare_vertices = 2e6;

/// How often the mesh is made anew for thin walls and narrow faces, and how often in all.
constexpr int proximity_trials = 3;
constexpr int most_trials = 8;

// NaN fails the comparison with zero, but infinity passes it, so the two values that must be
// finite are tested apart. A negative chordal error is let through, and rules_for hands it on as
// it is.
void check(settings_type const& settings, data_type const& data) {
    for (double const value : {settings.min_size, settings.max_size, settings.target_size, settings.gradation,
                               settings.patch_angle, settings.coincidence_tolerance})
        require(value >= 0, bad_settings);
    require(std::isfinite(settings.chordal_error) && std::isfinite(settings.coincidence_tolerance),
            bad_settings);
    std::size_t const nodes = data.positions.cols();
    require(valid_positions(data.positions) && valid_elements(data.triangles, 3, nodes) &&
                valid_elements(data.hard_edges, 2, nodes) && valid_nodes(data.hard_nodes, nodes),
            bad_input);
}

// A size of zero means not given and becomes infinity, so the smaller of target and maximum wins;
// with neither, the target is a 25th of the diagonal. At a scale of 10, a target of 2 and a
// maximum of 1 give 0.1, and a minimum of 5 is then cut from 0.5 to 0.1.
size_rules rules_for(settings_type const& settings, clean_input const& input) {
    auto const given = [&](double size) { return size > 0 ? size / input.scale : infinity; };
    double target = std::min(given(settings.target_size), given(settings.max_size));
    if (settings.target_size == 0 && settings.max_size == 0)
        target = input.diagonal / 25;
    // This also turns an infinite size into a finite one, which the vertex budget divides by.
    target = std::min(target, input.diagonal);
    double const error = settings.chordal_error;
    return {std::min(settings.min_size / input.scale, target), target, std::min(settings.gradation, 1.0),
            error > 0 ? error / input.scale : error};
}

unsigned vertex_budget(clean_input const& input, double target) {
    double twice_area = 0;
    for (auto const& [a, b, c] : input.triangles)
        twice_area += norm(area_normal({input.points[a], input.points[b], input.points[c]}));
    // An equilateral triangle of side s has the area sqrt(3) / 4 * s * s, and a large mesh has
    // about half as many vertices as triangles. A doubled area of 2 at a target of 0.01 gives
    // about 11,500 vertices.
    double const expected = twice_area / (std::sqrt(3.0) * target * target);
    // The test also fails for an infinite or NaN estimate, before it can reach the cast below.
    require(expected < most_vertices, too_many_elements);
    return static_cast<unsigned>(input.points.size() +
                                 std::min(2 * most_vertices, 8 * expected + spare_vertices));
}

/// The mesh in the caller's numbering, in which the input nodes keep their places.
struct numbered_mesh {
    std::vector<vec3> points;
    std::vector<triangle> triangles;
    std::vector<unsigned> slots; ///< each triangle's number in the half-edge mesh
};

numbered_mesh number(half_edge_mesh const& mesh, clean_input const& input) {
    // Starting with all input points keeps the caller's node numbers, even for nodes that the new
    // mesh does not use. Vertices without an input node are numbered after them.
    numbered_mesh result{input.points, {}, {}};
    std::vector<unsigned> nodes(mesh.vertex_slots());
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        nodes[v] = mesh.node(v);
        if (mesh.has_vertex(v) && nodes[v] == no_index) {
            nodes[v] = static_cast<unsigned>(result.points.size());
            result.points.push_back(mesh.position(v));
        }
    }
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t)
        if (mesh.has_triangle(t)) {
            auto const [a, b, c] = mesh.corners(t);
            result.triangles.push_back({nodes[a], nodes[b], nodes[c]});
            // Empty slots are skipped, so a triangle's place in the result differs from its slot;
            // this list leads back.
            result.slots.push_back(t);
        }
    return result;
}

/// Sources for smaller elements wherever the mesh is not valid; none if it is.
std::vector<size_source> repairs(fitted_mesh const& fitted, numbered_mesh const& result, poller& poll) {
    std::set<unsigned> faulty;
    // The pairs index the result's triangles and are turned into slots here. The set keeps a
    // triangle that crosses several others from being counted more than once.
    for (auto const& [a, b] : self_intersections(result.points, result.triangles, poll))
        faulty.insert({result.slots[a], result.slots[b]});
    // Edges are split above 1.45 times the size wanted there, so a side over 1.5 times the general
    // target shows that the mesh did not come out as asked.
    for (unsigned const t : result.slots)
        if (longest_side(fitted.mesh().points(t)) > 1.5 * fitted.sizes().rules().target)
            faulty.insert(t);
    std::vector<size_source> sources;
    for (unsigned const t : faulty)
        sources.push_back(finer_than(fitted, t));
    return sources;
}

void install(data_type& data, numbered_mesh const& result, fitted_mesh const& fitted,
             clean_input const& input) {
    // Input nodes are taken from the caller's own positions, so they come back without rounding
    // from the scaling. The new points alone are multiplied by the scale.
    std::vector<vec3> points = to_points(data.positions);
    for (std::size_t node = points.size(); node < result.points.size(); ++node)
        points.push_back(input.scale * result.points[node]);
    auto const& patch_of = fitted.surface().patches.part_of;
    // Input triangles that have no counterpart in the cleaned input keep no_index as their patch.
    dense1D<unsigned> input_patches(data.triangles.cols(), no_index), output_patches(result.slots.size());
    for (std::size_t t = 0; t < patch_of.size(); ++t)
        input_patches[input.sources[t]] = patch_of[t];
    for (std::size_t t = 0; t < result.slots.size(); ++t)
        output_patches[t] = patch_of[fitted.mesh().host(result.slots[t])];
    // The new value is built in full before the assignment, so the hard nodes and edges are still
    // there to be copied from the old one.
    data = {to_positions(points), to_table(result.triangles), data.hard_nodes, data.hard_edges, input_patches,
            output_patches};
}

void run(settings_type const& settings, data_type& data) {
    poller poll(settings.interrupt);
    poll.reach(0);
    check(settings, data);
    clean_input const input = clean(data, settings.coincidence_tolerance);
    size_field sizes(rules_for(settings, input));
    unsigned const budget = vertex_budget(input, sizes.rules().target);
    reference_surface const surface =
        find_features(input, settings.patch_angle * degree, sizes.rules().target);
    // Smaller elements cannot cure a surface that crosses itself, so this ends the run before any
    // trial.
    require(self_intersections(input.points, input.triangles, poll, 1).empty(), self_intersection);
    sizes.add(shape_sizes(surface, sizes.rules(), poll));
    proximity_sizer const proximity(surface);

    for (int trial = 0; trial < most_trials; ++trial) {
        // Since the number of trials is not known ahead, progress goes to 0.1, 0.55, 0.7 and so
        // on, without reaching 1.
        poll.reach(1 - 0.9 / (trial + 1));
        // Each trial starts from an empty slate: the finer sizes carry over, the mesh does not.
        fitted_mesh fitted(surface, sizes, budget, poll);
        resample(fitted);
        advance_front(fitted);
        std::vector<size_source> demands;
        // A mesh that is too coarse for thin walls or narrow faces is dropped before the costlier
        // improvement. From the fourth trial on this is not asked, so the mesh is improved and
        // checked in any case.
        if (trial < proximity_trials)
            demands = proximity.demands(fitted);
        if (demands.empty()) {
            even_out(fitted, 4);
            if (settings.optimize)
                optimise_angles(fitted);
            numbered_mesh const result = number(fitted.mesh(), input);
            demands = repairs(fitted, result, poll);
            // The result is written only once no fault is left, so a faulty mesh does not reach
            // the caller's data.
            if (demands.empty())
                return install(data, result, fitted, input);
        }
        sizes.add(demands);
    }
    throw failure{meshing_failed};
}

} // namespace
} // namespace meshkit::detail::remesh

void meshkit::surf_remesh_t3::mesher::run(data_type& data) const {
    data.error_code = detail::run_guarded([&] { detail::remesh::run(settings, data); });
}
