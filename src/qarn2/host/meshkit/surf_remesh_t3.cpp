#include <qarn2/host/meshkit/remesh/features.hpp>
#include <qarn2/host/meshkit/remesh/trials.hpp>
#include <qarn2/host/meshkit/self_intersections.hpp>
#include <qarn2/host/meshkit/surf_remesh_t3.hpp>

namespace meshkit::detail::remesh {
namespace {

/// How often the geometry is kept round triangles that cross, before it is kept everywhere.
constexpr int most_local_keeps = 2;

using settings_type = surf_remesh_t3::mesher::settings_type;
using data_type = surf_remesh_t3::mesher::data_type;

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

size_rules rules_for(settings_type const& settings, clean_input const& input) {
    auto const given = [&](double size) { return size > 0 ? size / input.scale : infinity; };
    double target = std::min(given(settings.target_size), given(settings.max_size));
    if (settings.target_size == 0 && settings.max_size == 0)
        target = input.diagonal / 25;
    target = std::min(target, input.diagonal);
    double const error = settings.chordal_error;
    return {std::min(settings.min_size / input.scale, target), target, std::min(settings.gradation, 1.0),
            error > 0 ? error / input.scale : error};
}

void install(data_type& data, new_mesh const& mesh, partition const& patches, clean_input const& input) {
    std::vector<vec3> points = to_points(data.positions);
    for (std::size_t node = points.size(); node < mesh.points.size(); ++node)
        points.push_back(input.origin + input.scale * mesh.points[node]);
    dense1D<unsigned> input_patches(data.triangles.cols(), no_index), output_patches(mesh.hosts.size());
    for (std::size_t t = 0; t < input.sources.size(); ++t)
        input_patches[input.sources[t]] = patches.part_of[t];
    for (std::size_t t = 0; t < mesh.hosts.size(); ++t)
        output_patches[t] = patches.part_of[mesh.hosts[t]];
    data = {to_positions(points), to_table(mesh.triangles), data.hard_nodes, data.hard_edges, input_patches,
            output_patches};
}

void forget_geometry(clean_input& input) {
    std::vector<vec3>().swap(input.points);
    std::vector<triangle>().swap(input.triangles);
}

void run(settings_type const& settings, data_type& data) {
    poller poll(settings.interrupt);
    poll.reach(0);
    check(settings, data);
    poll.ask();
    clean_input input = clean(data, settings.coincidence_tolerance, poll);
    size_rules const sizes = rules_for(settings, input);
    std::size_t const input_points = input.points.size();
    // The margin keeps rounding from deciding about a fold of just the patch angle.
    feature_rules features{settings.patch_angle * degree + 1e-6, sizes.target};
    reference_surface surface = find_features(input, features, poll);
    require(self_intersections(input.points, input.triangles, poll, 1).empty(), self_intersection);
    // The reference surface holds the input's geometry from here on; a fine input need not be kept twice.
    forget_geometry(input);

    // Reads the input anew by other rules.
    auto const read_again = [&] {
        input = clean(data, settings.coincidence_tolerance, poll);
        surface = find_features(input, features, poll);
        forget_geometry(input);
    };

    poll.reach(0.1);
    std::vector<std::pair<vec3, double>> crossings;
    auto mesh = mesh_by_trials(input_points, surface, sizes, settings.optimize, true, poll, &crossings);
    // Through noise, triangles may cross where nodes on the noise lie close to a sharp edge, and finer ones
    // cross the more. There the reading cannot tell, and the geometry is kept as it is.
    for (int round = 0; !mesh && surface.has_noise() && !crossings.empty() && round < most_local_keeps;
         ++round) {
        features.kept.insert(features.kept.end(), crossings.begin(), crossings.end());
        read_again();
        mesh = mesh_by_trials(input_points, surface, sizes, settings.optimize, true, poll, &crossings);
    }
    if (!mesh) {
        // Triangles that lie in the input's facets cannot cross, however thin a curved wall is. Through
        // noise, no two triangles of the input lie in one plane, so those are the input's own, and finer
        // ones would add nothing.
        poll.reach(0.6);
        features.keep_all_bends = true;
        read_again();
        mesh = mesh_by_trials(input_points, surface, sizes, settings.optimize, !surface.has_noise(), poll);
    }
    require(mesh.has_value(), meshing_failed);
    poll.reach(1);
    install(data, *mesh, surface.patches, input);
}

} // namespace
} // namespace meshkit::detail::remesh

void meshkit::surf_remesh_t3::mesher::run(data_type& data) const {
    data.error_code = detail::run_guarded([&] { detail::remesh::run(settings, data); });
}
