#include <qarn2/host/meshkit/remesh/optimise_angles.hpp>

namespace meshkit::detail::remesh {
namespace {

/// Only vertices near a recent gain are visited again, so the later sweeps cost little.
constexpr int sweeps = 8;

/// The sine of 25 degrees. To be rid of a worse triangle, edges may outgrow their size up to the target's
/// limit.
constexpr double poor_shape = 0.42;

/// How bad a triangle is: nearly linear in its smallest angle while that is good, and steep below 40 degrees.
double penalty(double shape) {
    double const ratio = 0.5 / std::max(shape, 1e-12), cubed = ratio * ratio * ratio;
    return cubed * cubed - shape * (1 + 0.35 * shape * shape);
}

double penalty(corner_points const& points) {
    return penalty(shape_of(points));
}

/// The triangles round one vertex, to judge other places for it by.
class star {
public:
    void gather(fitted_mesh const& fitted, unsigned v) {
        half_edge_mesh const& mesh = fitted.mesh();
        rim_.clear();
        spokes_.clear();
        shortest_ = infinity;
        for (unsigned const h : mesh.leaving(v))
            rim_.emplace_back(mesh.end(h), mesh.position(mesh.apex(h)));
        for (unsigned const h : mesh.edges_at(v)) {
            double const length = mesh.length(h),
                         reach = std::max(length, longest_edge * fitted.edge_size(h));
            spokes_.push_back({mesh.position(mesh.other_end(h, v)), (1 + 1e-9) * reach * reach});
            shortest_ = std::min(shortest_, length);
        }
    }

    double shortest_spoke() const { return shortest_; }

    /// Infinite for a place that would make an edge too long.
    double mean_cost(vec3 const& p) const {
        for (auto const& [end, squared_reach] : spokes_)
            if (squared_norm(end - p) > squared_reach)
                return infinity;
        double sum = 0;
        for (auto const& [a, b] : rim_)
            sum += penalty({p, a, b});
        return sum / rim_.size();
    }

private:
    struct spoke {
        vec3 end;
        double squared_reach; ///< of the longest that it may become
    };

    std::vector<std::pair<vec3, vec3>> rim_;
    std::vector<spoke> spokes_;
    double shortest_ = 0;
};

/// The directions in which a vertex may move: two along its line, or six across the surface.
std::vector<vec3> freedoms(fitted_mesh const& fitted, unsigned v) {
    half_edge_mesh const& mesh = fitted.mesh();
    std::vector<vec3> directions;
    vec3 normal;
    for (unsigned const h : mesh.edges_at(v)) {
        normal += fitted.normal_at(h);
        if (mesh.on_line(h))
            directions.push_back(unit(mesh.position(mesh.other_end(h, v)) - mesh.position(v)));
    }
    if (directions.empty()) {
        vec3 const y = unit(cross(normal, mesh.end(*mesh.leaving(v)) - mesh.position(v))),
                   x = unit(cross(y, normal));
        for (vec3 const& direction : {x, 0.5 * x + equilateral_height * y, 0.5 * x - equilateral_height * y})
            directions.insert(directions.end(), {direction, -direction});
    }
    return directions;
}

/// Searches for a better place by trying ever shorter steps. Returns whether the vertex has gained much.
bool optimise_vertex(fitted_mesh& fitted, unsigned v, star& around) {
    fitted.tick();
    around.gather(fitted, v);
    vec3 p = fitted.mesh().position(v);
    double const initial = around.mean_cost(p);
    if (initial < penalty(std::sin(58.5 * degree)))
        return false;
    auto const directions = freedoms(fitted, v);
    double best = initial, step = 0.1 * around.shortest_spoke();
    for (int trial = 0; trial < 6 && step > 0.01 * around.shortest_spoke(); ++trial) {
        vec3 const centre = p;
        for (vec3 const& direction : directions)
            if (double const cost = around.mean_cost(centre + step * direction); cost < best - 1e-9) {
                best = cost;
                p = centre + step * direction;
            }
        if (p == centre)
            step *= 0.4;
    }
    if (best == initial)
        return false;
    auto const to = fitted.place_near(v, p);
    if (!to || around.mean_cost(to->position) >= initial || !fitted.move(v, *to))
        return false;
    fitted.refresh(v);
    return best < initial - 1e-3;
}

void flip_for_angles(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    for (unsigned const h : mesh.edges()) {
        fitted.tick();
        if (mesh.on_line(h))
            continue;
        unsigned const g = mesh.twin(h), a = mesh.apex(h), b = mesh.apex(g);
        double const limit = longest_edge * (fitted.size(a) + fitted.size(b)) / 2;
        if (distance(mesh.position(a), mesh.position(b)) < std::max(limit, mesh.length(h)) &&
            penalty(mesh.flipped_points(h)) + penalty(mesh.flipped_points(g)) <
                penalty(mesh.points_from(h)) + penalty(mesh.points_from(g)) - 1e-6)
            fitted.flip(h);
    }
}

/// Whether merging a vertex into the other end of an edge clearly improves the worst triangle round it.
bool collapse_helps(fitted_mesh const& fitted, unsigned h, unsigned removed) {
    half_edge_mesh const& mesh = fitted.mesh();
    unsigned const kept = mesh.other_end(h, removed);
    double before = 1, after = 1;
    for (unsigned const spoke : mesh.leaving(removed)) {
        corner_points points = mesh.points_from(spoke);
        before = std::min(before, shape_of(points));
        if (mesh.to(spoke) == kept || mesh.apex(spoke) == kept)
            continue;
        points[0] = mesh.position(kept);
        if (longest_side(points) > longest_edge * fitted.sizes().rules().target)
            return false;
        after = std::min(after, shape_of(points));
    }
    return after > 1.05 * before;
}

/// Some triangles no move can mend, as near the tip of a slender cone, which is thinner than an element.
void collapse_poor_triangles(fitted_mesh& fitted, std::vector<bool>& restless) {
    half_edge_mesh const& mesh = fitted.mesh();
    auto const collapse = [&](unsigned h, unsigned removed) {
        unsigned const kept = mesh.other_end(h, removed);
        if (!collapse_helps(fitted, h, removed) || !fitted.collapse(h, removed))
            return false;
        restless[kept] = true;
        return true;
    };
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        fitted.tick();
        if (mesh.has_triangle(t) && shape_of(mesh.points(t)) < poor_shape)
            for (unsigned const h : mesh.sides(t))
                if (collapse(h, mesh.from(h)) || collapse(h, mesh.to(h)))
                    break;
    }
}

} // namespace

void optimise_angles(fitted_mesh& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    star around;
    std::vector<bool> restless(mesh.vertex_slots(), true);
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
            if (!restless[v] || !mesh.has_vertex(v) || fitted.role_of(v) == fitted_mesh::role::corner)
                continue;
            restless[v] = optimise_vertex(fitted, v, around);
            if (restless[v])
                for (unsigned const h : mesh.leaving(v))
                    restless[mesh.to(h)] = true;
        }
        flip_for_angles(fitted);
        collapse_poor_triangles(fitted, restless);
    }
}

} // namespace meshkit::detail::remesh
