#include <qarn2/host/meshkit/remesh/even_out.hpp>

namespace meshkit::detail::remesh {
namespace {

/// Shorter edges are collapsed, in element sizes. The halves of a split edge stay above it.
constexpr double shortest_edge = 0.65;

/// The front leaves little to do, and further rounds gain a tenth of a degree.
constexpr int rounds = 4;
constexpr int smoothings_per_round = 3;

void split_long_edges(fitted_mesh& fitted) {
    // Each pass halves the edges, and the limit only guards against splits that undo one another's work.
    for (int pass = 0, splits = 1; pass < 40 && splits > 0; ++pass) {
        splits = 0;
        for (unsigned const h : fitted.mesh().edges()) {
            fitted.tick();
            if (fitted.relative_length(h) > longest_edge)
                if (unsigned const v = fitted.split_in_middle(h); v != no_index) {
                    fitted.make_delaunay(v);
                    ++splits;
                }
        }
    }
}

void collapse_short_edges(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    for (unsigned const h : mesh.edges()) {
        fitted.tick();
        if (fitted.relative_length(h) >= shortest_edge)
            continue;
        unsigned const a = mesh.from(h), b = mesh.to(h);
        if (fitted.collapse(h, a, 1.1 * longest_edge) || fitted.collapse(h, b, 1.1 * longest_edge))
            fitted.make_delaunay(mesh.has_vertex(a) ? a : b);
    }
}

double worst_shape(half_edge_mesh const& mesh, unsigned v, vec3 const& position) {
    double worst = 1;
    for (unsigned const h : mesh.leaving(v))
        worst = std::min(worst, shape_of({position, mesh.end(h), mesh.position(mesh.apex(h))}));
    return worst;
}

/// Moves each free vertex to the mean of its neighbours, unless that spoils a triangle.
void smooth(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        if (!mesh.has_vertex(v) || fitted.role_of(v) != fitted_mesh::role::free)
            continue;
        fitted.tick();
        vec3 pull;
        double count = 0;
        for (unsigned const h : mesh.leaving(v)) {
            pull += mesh.end(h) - mesh.start(h);
            ++count;
        }
        auto const to = fitted.place_near(v, mesh.position(v) + pull / count);
        if (!to)
            continue;
        double const worst = worst_shape(mesh, v, to->position);
        if (worst > std::sin(45 * degree) || worst > worst_shape(mesh, v, mesh.position(v)))
            fitted.move(v, *to);
    }
}

/// How many more triangles the start of a half-edge has than would make their angles 60 degrees. Where
/// feature edges meet there, only the triangles between the nearest two count.
double excess_triangles(fitted_mesh const& fitted, std::vector<unsigned> const& valences, unsigned h) {
    half_edge_mesh const& mesh = fitted.mesh();
    if (fitted.role_of(mesh.from(h)) == fitted_mesh::role::free)
        return valences[mesh.from(h)] - 6.0;
    unsigned first = h;
    while (!mesh.on_line(first) && mesh.next(mesh.twin(first)) != h)
        first = mesh.next(mesh.twin(first));
    double excess = 0;
    unsigned spoke = first;
    do {
        excess += 1 - corner_angle(mesh.points_from(spoke)) / (60 * degree);
        spoke = mesh.on_line(mesh.previous(spoke)) ? first : mesh.twin(mesh.previous(spoke));
    } while (spoke != first);
    return excess;
}

/// Flips where that lowers the sum of the squared excesses, and leaves angles that smoothing can mend.
void flip_for_valences(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    std::vector<unsigned> valences(mesh.vertex_slots());
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v)
        if (mesh.has_vertex(v))
            valences[v] = mesh.valence(v);
    for (unsigned const h : mesh.edges()) {
        if (mesh.on_line(h))
            continue;
        fitted.tick();
        unsigned const g = mesh.twin(h);
        double const losers = excess_triangles(fitted, valences, h) + excess_triangles(fitted, valences, g);
        double const gainers = excess_triangles(fitted, valences, mesh.previous(h)) +
                               excess_triangles(fitted, valences, mesh.previous(g));
        if (losers - gainers > 2.1 && std::min(shape_of(mesh.flipped_points(h)),
                                               shape_of(mesh.flipped_points(g))) > std::sin(20 * degree)) {
            unsigned const ends[] = {mesh.from(h), mesh.to(h)}, apexes[] = {mesh.apex(h), mesh.apex(g)};
            if (fitted.flip(h)) {
                for (unsigned const v : ends)
                    --valences[v];
                for (unsigned const v : apexes)
                    ++valences[v];
            }
        }
    }
}

} // namespace

void even_out(fitted_mesh& fitted) {
    for (int round = 0; round < rounds; ++round) {
        split_long_edges(fitted);
        collapse_short_edges(fitted);
        flip_for_valences(fitted);
        for (int i = 0; i < smoothings_per_round; ++i)
            smooth(fitted);
        fitted.refresh();
        fitted.make_delaunay();
    }
    split_long_edges(fitted);
}

} // namespace meshkit::detail::remesh
