#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/creases.hpp>
#include <qarn2/host/meshkit/remesh/feature_lines.hpp>
#include <qarn2/host/meshkit/remesh/features.hpp>

namespace meshkit::detail::remesh {
namespace {

/// Triangles folded further than this lie on one another, even if rounding happens to keep them apart.
constexpr double folded_flat = pi - 1e-9;

void mark_sharp_edges(reference_surface& surface, clean_input const& input, double sharp_angle,
                      poller& poll) {
    half_edge_mesh& mesh = surface.mesh;
    fold_limit const sharp(sharp_angle), flat(std::nextafter(folded_flat, 0.0));
    std::size_t hard_edges_found = 0;
    for (unsigned const h : mesh.edges()) {
        poll.tick();
        bool const hard = input.hard_edges.count(edge_key(mesh.node(mesh.from(h)), mesh.node(mesh.to(h))));
        hard_edges_found += hard;
        if (hard || mesh.twin(h) == no_index || surface.folds_beyond(h, sharp))
            mesh.set_line(h, untraced);
        require(mesh.twin(h) == no_index || !surface.folds_beyond(h, flat), self_intersection);
    }
    require(hard_edges_found == input.hard_edges.size(), bad_input);
}

/// The largest triangles come first, as their planes are known best.
///
/// On a curved face most triangles take no neighbour into their plane. Those are left out of the order, and
/// a facet does not take one whose turn to be a facet of its own would have come earlier.
partition flat_facets(reference_surface const& surface, poller& poll) {
    half_edge_mesh const& mesh = surface.mesh;
    auto const joins = [&](unsigned seed, unsigned h) {
        vec3 const offset = mesh.position(mesh.apex(mesh.twin(h))) - mesh.start(3 * seed);
        return !mesh.on_line(h) && std::abs(dot(offset, surface.normals[seed])) <= surface.noise;
    };
    std::vector<double> areas;
    std::vector<bool> grows;
    std::vector<unsigned> seeds;
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        areas.push_back(norm(area_normal(mesh.points(t))));
        auto const sides = mesh.sides(t);
        grows.push_back(std::any_of(sides.begin(), sides.end(),
                                    [&](unsigned h) { return mesh.twin(h) != no_index && joins(t, h); }));
        if (grows.back())
            seeds.push_back(t);
    }
    auto const earlier = [&](unsigned a, unsigned b) {
        return areas[a] > areas[b] || (areas[a] == areas[b] && a < b);
    };
    std::sort(seeds.begin(), seeds.end(), earlier);
    partition facets = grow_parts(
        mesh, seeds,
        [&](unsigned seed, unsigned h) {
            unsigned const across = mesh.triangle_of(mesh.twin(h));
            return joins(seed, h) && (grows[across] || !earlier(across, seed));
        },
        poll);
    for (unsigned& facet : facets.part_of)
        if (facet == no_index)
            facet = facets.count++;
    number_by_first_triangle(facets);
    return facets;
}

/// At a tip the normals spread widely, or much further than the single folds there account for. Needs a
/// vertex without feature edges.
bool is_tip(reference_surface const& surface, unsigned v) {
    half_edge_mesh const& mesh = surface.mesh;
    // The mean lies among the normals, so where all of them lie within a quarter of the polygon bend of the
    // first, the spread is below that bend.
    double const close = std::cos(0.99 * polygon_bend / 4);
    vec3 const* first = nullptr;
    bool all_close = true;
    for (unsigned const h : mesh.leaving(v)) {
        first = first ? first : &surface.normal_at(h);
        all_close = all_close && dot(surface.normal_at(h), *first) > close;
    }
    if (all_close)
        return false;
    vec3 mean;
    double strongest_fold = 0, spread = 0;
    for (unsigned const h : mesh.leaving(v)) {
        mean += corner_angle(mesh.points_from(h)) * surface.normal_at(h);
        strongest_fold = std::max(strongest_fold, surface.fold_angle(h));
    }
    for (unsigned const h : mesh.leaving(v))
        spread = std::max(spread, 2 * angle_between(mean, surface.normal_at(h)));
    return spread > 60 * degree || spread > std::max(polygon_bend, 3 * strongest_fold);
}

std::vector<bool> flat_triangles(reference_surface const& surface, poller& poll) {
    half_edge_mesh const& mesh = surface.mesh;
    std::vector<bool> enclosed(surface.facets.count, true), flat;
    for (unsigned h = 0; h < mesh.half_edge_slots(); ++h) {
        poll.tick();
        if (surface.is_smooth_fold(h))
            enclosed[surface.facets.at(h)] = false;
    }
    for (unsigned const facet : surface.facets.part_of)
        flat.push_back(enclosed[facet]);
    return flat;
}

/// Hard nodes stay, and so do those in which the surface touches itself.
void mark_fixed_nodes(reference_surface& surface, clean_input const& input) {
    for (unsigned v = 0; v < surface.mesh.vertex_slots(); ++v)
        if (unsigned const node = surface.mesh.node(v); node != v || input.hard_nodes[node])
            surface.corner[v] = surface.corner[node] = true;
}

} // namespace

reference_surface find_features(clean_input const& input, feature_rules const& rules, poller& poll) {
    reference_surface surface{half_edge_mesh(input.points, input.triangles, &poll), input.noise};
    half_edge_mesh const& mesh = surface.mesh;
    surface.normals.reserve(mesh.triangle_slots());
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        surface.normals.push_back(unit(area_normal(mesh.points(t))));
    }

    mark_sharp_edges(surface, input, rules.sharp_angle, poll);
    surface.patches = parts_between_lines(mesh, poll);
    surface.facets = flat_facets(surface, poll);
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        poll.tick();
        surface.corner.push_back(mesh.lines_at(v) == 0 && is_tip(surface, v));
    }
    mark_creases(surface, rules, poll);
    surface.flat = flat_triangles(surface, poll);
    mark_fixed_nodes(surface, input);
    find_feature_lines(surface, rules, poll);
    return surface;
}

} // namespace meshkit::detail::remesh
