/*
 * Finds the apex at which a fan of tetrahedra has the least sum of distortions. `set_walls` must
 * come first: it reduces each wall to a centre, a normal and a constant, from which the edges and
 * the volume follow for any apex. `improved` then takes Newton steps, each shortened until the sum
 * falls.
 */
#include <qarn2/host/meshkit/tetra/fan.hpp>
#include <qarn2/host/meshkit/tetra/shape.hpp>

namespace meshkit::detail::tetra {
namespace {

/// Neighbours move too, so going past the optimum takes fewer sweeps.
constexpr double over_relaxation = 1.5;

/// A step that lowers the sum by less than this share is the last.
constexpr double least_progress = 0.05;

} // namespace

void fan::set_walls(tet_mesh const& mesh, cavity const& hollow) {
    bases_.clear();
    for (auto const& wall : hollow.walls) {
        vec3 const& a = mesh.point(wall.nodes[0]);
        vec3 const u = mesh.point(wall.nodes[1]) - a, v = mesh.point(wall.nodes[2]) - a;
        // The squared distances from an apex to three corners add up to 3 |apex - centre|^2 and a
        // third of the wall's squared edges, hence 4/3 with the wall's own. A regular tetrahedron
        // of edge 1 has 4 + 3 * 2/3 = 6.
        bases_.push_back({a + (1.0 / 3) * (u + v), cross(v, u),
                          4.0 / 3 * (squared_norm(u) + squared_norm(v) + squared_norm(u - v))});
    }
}

double fan::distortion_at(vec3 const& apex) const {
    double sum = 0;
    for (auto const& [centre, inward, least_edges] : bases_)
        sum += distortion(least_edges + 3 * squared_norm(apex - centre), dot(inward, apex - centre));
    return sum;
}

vec3 fan::newton_step(vec3 const& apex, double& sum) const {
    vec3 gradient;
    std::array<vec3, 3> hessian;
    sum = 0;
    for (auto const& [centre, inward, least_edges] : bases_) {
        vec3 const offset = apex - centre;
        double const edges = least_edges + 3 * squared_norm(offset), volume = dot(inward, offset);
        double const value = distortion(edges, volume);
        // The gradients of the logarithms of the edges, the volume and the distortion.
        vec3 const e = 6 / edges * offset, v = 1 / volume * inward, d = 3 * e - 2 * v;
        sum += value;
        gradient += value * d;
        vec3 const wd = value * d, we = 3 * value * e, wv = 2 * value * v;
        double const diagonal = 18 * value / edges;
        hessian[0] += wd.x * d - we.x * e + wv.x * v + vec3{diagonal, 0, 0};
        hessian[1] += wd.y * d - we.y * e + wv.y * v + vec3{0, diagonal, 0};
        hessian[2] += wd.z * d - we.z * e + wv.z * v + vec3{0, 0, diagonal};
    }
    auto const& [x, y, z] = hessian;
    // Cramer's rule. The matrix is symmetric, so its rows serve as its columns.
    return -(gradient.x * cross(y, z) + gradient.y * cross(z, x) + gradient.z * cross(x, y)) /
           dot(x, cross(y, z));
}

vec3 fan::improved(vec3 apex, int steps) const {
    for (double before = 0; steps-- > 0;) {
        vec3 const step = newton_step(apex, before);
        if (before == infinity)
            break;
        // The lengths tried are 1.5, 0.75, 0.375 and 0.1875 of the Newton step. The negated
        // comparison also turns down a sum that is not a number.
        double length = over_relaxation, after = 0;
        while (!((after = distortion_at(apex + length * step)) < before))
            if ((length /= 2) < 0.1)
                return apex;
        apex += length * step;
        if (after > (1 - least_progress) * before)
            break;
    }
    return apex;
}

} // namespace meshkit::detail::tetra
