/*
 * Improves a triangle mesh in place, first by edge length and then by angle. even_out brings
 * lengths near to the wanted sizes through rounds of splits, collapses, flips and smoothing, each
 * round ending with a refresh and a Delaunay pass. optimise_angles then gathers the triangles
 * round a vertex into a star, tries nearby places against their summed penalty, and flips edges by
 * the same penalty between sweeps. The two share no state but the fitted_mesh, which can turn down
 * a split, a collapse or a new place.
 */
#include <qarn2/host/meshkit/remesh/improve.hpp>

namespace meshkit::detail::remesh {
namespace {

using role = fitted_mesh::role;

// Relative to the wanted size. Half of an edge just over 1.45 is about 0.725, which is above this
// limit, so a split does not by itself make edges that the next collapse would remove.
constexpr double shortest_edge = 0.65;

void split_long_edges(fitted_mesh& fitted) {
    // Each pass halves the edges, and the limit only guards against splits that undo one another's work.
    for (int pass = 0, splits = 1; pass < 40 && splits > 0; ++pass) {
        splits = 0;
        for (unsigned const h : fitted.mesh().edges())
            if (fitted.relative_length(h) > longest_edge)
                if (unsigned const v = fitted.split_in_middle(h); v != no_index) {
                    fitted.make_delaunay(v);
                    ++splits;
                }
    }
}

void collapse_short_edges(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    for (unsigned const h : mesh.edges()) {
        if (fitted.relative_length(h) >= shortest_edge)
            continue;
        // Both ends are read before the collapse, since h may be gone after it. The vertex that is
        // left is the one to repair round.
        unsigned const a = mesh.from(h), b = mesh.to(h);
        if (fitted.collapse(h, a, 1.1 * longest_edge) || fitted.collapse(h, b, 1.1 * longest_edge))
            fitted.make_delaunay(mesh.has_vertex(a) ? a : b);
    }
}

/// How bad a triangle is: nearly linear in its smallest angle while that is good, and steep below 35 degrees.
double penalty(corner_points const& points) {
    // The floor keeps the cost of a degenerate triangle finite, at about 1.6e70, so that sums can
    // still be compared.
    double const shape = std::max(shape_of(points), 1e-12);
    // The sixth power takes over below a shape of 0.5: there the penalty is -0.54 + 1 = 0.46,
    // while at 0.25 it is -0.26 + 64.
    double const ratio = 0.5 / shape, cubed = ratio * ratio * ratio;
    return -shape * (1 + 0.35 * shape * shape) + cubed * cubed;
}

/// The triangles round one vertex, to judge other places for it by.
class star {
public:
    // Copies what cost() needs, so places can be tried without touching the mesh. It has to be
    // called again once the vertex or its neighbours have moved.
    void gather(fitted_mesh const& fitted, unsigned v) {
        half_edge_mesh const& mesh = fitted.mesh();
        rim_.clear();
        normal_ = {};
        shortest_ = infinity;
        for (unsigned const h : mesh.leaving(v)) {
            double const length = mesh.length(h);
            // A spoke that is already too long may keep its length but not grow, so the present
            // place has a finite cost to improve on.
            rim_.push_back({mesh.end(h), mesh.position(mesh.apex(h)),
                            std::max(length, longest_edge * fitted.edge_size(h))});
            normal_ += area_normal(mesh.points_from(h));
            shortest_ = std::min(shortest_, length);
        }
        normal_ = unit(normal_);
    }

    vec3 const& normal() const { return normal_; }
    double shortest_spoke() const { return shortest_; }
    // An average penalty of -1.07 per triangle corresponds to a shape of about 0.87.
    bool is_nearly_perfect(double cost) const { return cost < -1.07 * rim_.size(); }

    double cost(vec3 const& p) const {
        double sum = 0;
        for (auto const& [a, b, reach] : rim_) {
            // The slight slack lets a spoke whose reach is its own length pass in spite of
            // rounding.
            if (squared_norm(a - p) > 1.000001 * reach * reach)
                return infinity;
            sum += penalty({p, a, b});
        }
        return sum;
    }

private:
    struct rim_edge {
        vec3 start, end;
        double reach; ///< how far the centre may be from the start
    };

    std::vector<rim_edge> rim_;
    vec3 normal_;
    double shortest_ = 0;
};

/// Moves each free vertex to the mean of its neighbours.
void smooth(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        if (!mesh.has_vertex(v) || fitted.role_of(v) != role::free)
            continue;
        fitted.tick();
        vec3 pull;
        double count = 0;
        for (unsigned const h : mesh.leaving(v)) {
            pull += mesh.end(h) - mesh.start(h);
            ++count;
        }
        // The move takes effect at once, so vertices visited later average over the new place.
        // Without a place near the mean, the vertex stays.
        if (auto const to = fitted.place_near(v, mesh.position(v) + pull / count))
            fitted.move(v, *to);
    }
}

/// The directions in which a vertex may move: along its line, or across the surface.
std::vector<vec3> freedoms(fitted_mesh const& fitted, unsigned v, vec3 const& normal) {
    half_edge_mesh const& mesh = fitted.mesh();
    std::vector<vec3> directions;
    for (unsigned const h : mesh.edges_at(v))
        if (mesh.on_line(h))
            directions.push_back(unit(mesh.position(mesh.other_end(h, v)) - mesh.position(v)));
    if (directions.empty()) {
        // With no line at the vertex, six directions 60 degrees apart are laid out. On a flat part
        // the axes come from one triangle's own plane; elsewhere they lie square to the averaged
        // normal.
        unsigned const h = *mesh.leaving(v);
        vec3 const spoke = mesh.end(h) - mesh.start(h), other = mesh.position(mesh.apex(h)) - mesh.start(h);
        vec3 const x = unit(spoke), y = unit(other - dot(other, x) * x);
        vec3 const u = fitted.is_flat_at(h) ? x : unit(cross(y, normal)),
                   w = fitted.is_flat_at(h) ? y : cross(normal, u);
        for (vec3 const& d : {u, 0.5 * u + 0.866 * w, 0.5 * u - 0.866 * w})
            directions.insert(directions.end(), {d, -d});
    }
    return directions;
}

/// Searches for a better place by trying ever shorter steps. Returns whether the vertex has gained much.
bool optimise_vertex(fitted_mesh& fitted, unsigned v, star& around) {
    fitted.tick();
    around.gather(fitted, v);
    vec3 p = fitted.mesh().position(v);
    double const initial = around.cost(p);
    if (around.is_nearly_perfect(initial))
        return false;
    auto const directions = freedoms(fitted, v, around.normal());
    // A step that gains nothing shrinks from 0.1 of the shortest spoke to 0.04 and 0.016; the
    // next, 0.0064, is under the limit and ends the search. A step that gains is tried again from
    // the new place.
    double best = initial, step = 0.1 * around.shortest_spoke();
    for (int trial = 0; trial < 6 && step > 0.01 * around.shortest_spoke(); ++trial) {
        // The centre stays fixed while p follows the best find, so the directions of one trial all
        // start from the same point.
        vec3 const centre = p;
        for (vec3 const& direction : directions)
            if (double const cost = around.cost(centre + step * direction); cost < best - 1e-9) {
                best = cost;
                p = centre + step * direction;
            }
        if (p == centre)
            step *= 0.4;
    }
    if (best == initial)
        return false;
    // The search ran along straight directions, so the place found for p may differ from it and is
    // judged again before the move. A gain of 0.005 or less is still applied, but returns false
    // and so does not keep the vertex restless.
    auto const to = fitted.place_near(v, p);
    return to && around.cost(to->position) < initial && fitted.move(v, *to) && best < initial - 0.005;
}

void flip_for_angles(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    for (unsigned const h : mesh.edges()) {
        // The twin is used below without a check, so this test must also keep out border edges.
        if (mesh.on_line(h))
            continue;
        unsigned const c = mesh.apex(h), d = mesh.apex(mesh.twin(h));
        vec3 const &pa = mesh.start(h), &pb = mesh.end(h), &pc = mesh.position(c), &pd = mesh.position(d);
        // The new edge must be shorter than 1.45 times the mean size at its ends. The margin of
        // 1e-6 stops two equally good diagonals from being flipped back and forth.
        if (distance(pc, pd) < longest_edge * (fitted.size(c) + fitted.size(d)) / 2 &&
            penalty({pa, pd, pc}) + penalty({pb, pc, pd}) <
                penalty({pa, pb, pc}) + penalty({pb, pa, pd}) - 1e-6)
            fitted.flip(h);
    }
}

/// Flips where that brings the angles round the four vertices nearer to 60 degrees on average.
void flip_for_valences(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    // How many triangles too many a vertex has, on h's side of the lines there. At a vertex that
    // is not free it is the number of triangles less the sector's angle over 60 degrees: four
    // triangles in a straight angle give 4 - 3 = 1.
    auto const excess = [&](unsigned h) {
        unsigned const v = mesh.from(h);
        if (fitted.role_of(v) == role::free)
            return mesh.valence(v) - 6.0;
        // Turns back to the line that bounds the sector, or, where no line meets the vertex, until
        // one step short of a full turn. The loop below then goes the other way over the sector's
        // triangles.
        unsigned first = h;
        while (!mesh.on_line(first) && mesh.next(mesh.twin(first)) != h)
            first = mesh.next(mesh.twin(first));
        double sum = 0;
        unsigned g = first;
        do {
            corner_points const t = mesh.points_from(g);
            sum += 1 - angle_between(t[1] - t[0], t[2] - t[0]) / (pi / 3);
            g = mesh.on_line(mesh.previous(g)) ? first : mesh.twin(mesh.previous(g));
        } while (g != first);
        return sum;
    };
    for (unsigned const h : mesh.edges()) {
        if (mesh.on_line(h))
            continue;
        fitted.tick();
        unsigned const g = mesh.twin(h);
        // A flip takes a triangle from each end of h and gives one to each apex, which lowers the
        // sum of the squared excesses when this difference is above 2. Excesses of 1 and 1 against
        // -1 and 0 give 3, and the sum falls from 3 to 1. The extra 0.1 keeps a flip from being
        // undone.
        if (excess(h) + excess(g) - excess(mesh.previous(h)) - excess(mesh.previous(g)) < 2.1)
            continue;
        vec3 const &pc = mesh.position(mesh.apex(h)), &pd = mesh.position(mesh.apex(g));
        if (std::min(shape_of({mesh.start(h), pd, pc}), shape_of({mesh.end(h), pc, pd})) > 0.35)
            fitted.flip(h);
    }
}

} // namespace

void even_out(fitted_mesh& fitted, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        split_long_edges(fitted);
        collapse_short_edges(fitted);

        flip_for_valences(fitted);
        for (int i = 0; i < 3; ++i)
            smooth(fitted);
        // Refreshed after the smoothing has moved vertices, and before the Delaunay pass that ends
        // the round.
        fitted.refresh();
        fitted.make_delaunay();
    }
    // Collapses, flips and smoothing in the last round may have left long edges.
    split_long_edges(fitted);
}

void optimise_angles(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    star around;
    // Sized once, so nothing in the sweeps may add vertices; moves and flips do not.
    std::vector<bool> restless(mesh.vertex_slots(), true);
    for (int sweep = 0; sweep < 8; ++sweep) {
        for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
            if (!restless[v] || !mesh.has_vertex(v) || fitted.role_of(v) == role::corner)
                continue;
            // A vertex that gained much is tried again in the next sweep and wakes its neighbours,
            // whose stars have changed. Those with higher numbers get their turn in this same
            // sweep.
            restless[v] = optimise_vertex(fitted, v, around);
            if (restless[v])
                for (unsigned const h : mesh.leaving(v))
                    restless[mesh.to(h)] = true;
        }
        flip_for_angles(fitted);
    }
}

} // namespace meshkit::detail::remesh
