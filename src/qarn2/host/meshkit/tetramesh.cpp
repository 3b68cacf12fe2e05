#include <qarn2/host/meshkit/tetra/delaunay.hpp>
#include <qarn2/host/meshkit/tetra/lattice.hpp>
#include <qarn2/host/meshkit/tetra/optimiser.hpp>
#include <qarn2/host/meshkit/tetra/recovery.hpp>
#include <qarn2/host/meshkit/tetra/refinement.hpp>
#include <qarn2/host/meshkit/tetra/verification.hpp>
#include <qarn2/host/meshkit/tetramesh.hpp>

#include <unistd.h>

namespace meshkit::tetramesh {
namespace {

using namespace detail;
using namespace detail::tetra;

/// The most tetrahedra that can be numbered and that the machine's memory holds. A run needs about 100
/// bytes for each; the rest is for the quadratic elements and the copies that its caller will make.
double tet_limit() {
    constexpr double bytes_per_tet = 400, numbered = no_index / 8;
    double const memory =
        static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE));
    return memory > 0 ? std::min(numbered, memory / bytes_per_tet) : numbered;
}

size_rule rule_for(closed_surface const& surface, mesher::settings_type const& settings, double scale) {
    // Sizes that change faster than this cannot be met by well-shaped elements.
    constexpr double steepest_gradation = 1;
    double const target = settings.target_size > 0
                              ? settings.target_size / scale
                              : *std::max_element(surface.sizes.begin(), surface.sizes.end());
    return {std::min(target, norm(surface.box.extent())), std::min(settings.gradation, steepest_gradation)};
}

/// An estimate on the low side, from the largest size that the rule allows anywhere. 0 for a surface that
/// encloses nothing, which is refused later.
double fewest_tets(closed_surface const& surface, size_rule const& rule) {
    if (!(surface.volume > 0))
        return 0;
    double largest_size = rule.target;
    for (double size : surface.sizes)
        if (size > 0)
            largest_size = std::min(largest_size, size + rule.gradation * norm(surface.box.extent()));
    return lattice_tet_count(surface.volume, largest_size);
}

/// The Delaunay mesh of the surface's nodes and the lattice's. Extends `sizes` by the latter.
tet_mesh starting_mesh(closed_surface const& surface, size_rule const& rule, std::vector<double>& sizes,
                       poller& poll) {
    auto points = surface.points;
    auto const lattice = bulk_lattice(surface, rule, poll);
    points.insert(points.end(), lattice.begin(), lattice.end());
    sizes.resize(points.size(), rule.target);
    poll.reach(0.1);
    return delaunay_mesh(std::move(points), sizes, poll);
}

tet_mesh fill(closed_surface const& surface, size_rule const& rule, bool may_add_nodes, poller& poll) {
    std::vector<double> sizes = surface.sizes;
    tet_mesh mesh = may_add_nodes ? starting_mesh(surface, rule, sizes, poll)
                                  : delaunay_mesh(surface.points, sizes, poll);
    poll.reach(0.4);

    auto const facets = recover_boundary(mesh, surface.triangles, poll);
    sizes.resize(mesh.node_count());
    for (unsigned node : facets.added_nodes())
        for (unsigned corner : facets.corners(facets.facets_at(node).front()))
            sizes[node] += sizes[corner] / 3;
    poll.reach(0.5);

    if (may_add_nodes)
        refine(mesh, std::move(sizes), rule, tet_limit(), poll);
    poll.reach(0.6);

    restore_triangles(mesh, facets, poll);
    optimise(mesh, may_add_nodes, poll);
    poll.reach(0.95);
    require(fills_exactly(mesh, surface, poll), meshing_failed);
    return mesh;
}

/// Installs the given nodes under their numbers, the new ones that are in use, and the tetrahedra.
void install(tet_mesh const& mesh, closed_surface const& surface, double scale, mesher::data_type& data) {
    auto points = to_points(data.positions);
    std::vector<unsigned> numbers(mesh.node_count());
    for (unsigned node = 0; node < mesh.node_count(); ++node) {
        bool const is_given = node < surface.given.size();
        numbers[node] = is_given ? surface.given[node] : static_cast<unsigned>(points.size());
        if (!is_given && mesh.tet_at(node) != no_index)
            points.push_back(scale * mesh.point(node));
    }
    std::vector<unsigned> corners;
    corners.reserve(4 * std::size_t{mesh.tet_bound()});
    for (unsigned tet = 0; tet < mesh.tet_bound(); ++tet)
        if (mesh.is_alive(tet))
            for (unsigned node : mesh.nodes(tet))
                corners.push_back(numbers[node]);
    dense2D<unsigned> const tetrahedra(4, std::move(corners));
    data.positions = to_positions(points);
    data.tetrahedra = tetrahedra;
}

} // namespace

void mesher::run(data_type& data) const {
    data.tetrahedra = {};
    data.error_code = run_guarded([&] {
        require(settings.target_size >= 0 && settings.gradation >= 0, bad_settings);
        require(valid_positions(data.positions) && valid_elements(data.triangles, 3, data.positions.cols()),
                bad_input);
        poller poll(settings.interrupt);
        poll.reach(0);

        double const scale = unit_of_length(data.positions, data.triangles, 3);
        require(scale >= least_unit_of_length, unfit_surface);
        auto points = to_points(data.positions);
        for (vec3& point : points)
            point = point / scale;
        auto const surface = make_closed_surface(std::move(points), to_elements<3>(data.triangles), poll);
        auto const rule = rule_for(surface, settings, scale);
        // The refusal for size comes before any step that takes time.
        require(settings.boundary_nodes_only || fewest_tets(surface, rule) < tet_limit(), too_many_elements);
        require_sound(surface, poll);
        auto const mesh = fill(surface, rule, !settings.boundary_nodes_only, poll);
        poll.reach(1);
        install(mesh, surface, scale, data);
    });
}

} // namespace meshkit::tetramesh
