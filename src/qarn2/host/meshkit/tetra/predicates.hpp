#pragma once

#include <qarn2/host/meshkit/vec3.hpp>

#include <array>

/// Exact signs, -1, 0 or 1. Plain arithmetic settles nearly every case and is kept inline.
namespace meshkit::detail::tetra {

int exact_orientation(vec3 const& a, vec3 const& b, vec3 const& c, vec3 const& d);
int exact_side_of_sphere(std::array<vec3, 4> const& corners, std::array<double, 4> const& weights,
                         vec3 const& p, double weight);

/// Below this, products may have lost digits to underflow and the bounds on rounding do not hold.
inline constexpr double underflow_margin = 1e-280;

/// Positive where d lies on the side from which a, b, c run counter-clockwise.
inline int orientation(vec3 const& a, vec3 const& b, vec3 const& c, vec3 const& d) {
    vec3 const u = b - a, v = c - a, w = d - a;
    double const volume = dot(cross(u, v), w);
    // Rounding errs by less than 8 units in the last place of the six products, whose magnitudes sum to at
    // most 1.2 |u| |v| |w|.
    if (volume * volume > 1e-29 * squared_norm(u) * squared_norm(v) * squared_norm(w) + underflow_margin)
        return volume > 0 ? 1 : -1;
    return exact_orientation(a, b, c, d);
}

/// Positive where p lies inside the sphere through the corners of a positive tetrahedron, and 0 wherever
/// rounding leaves a doubt. A corner's handicap is added to its squared distance from p.
inline int clear_side_of_sphere(std::array<vec3, 4> const& corners, vec3 const& p,
                                std::array<double, 4> const& handicaps = {}) {
    vec3 const s = corners[0] - p, t = corners[1] - p, u = corners[2] - p, v = corners[3] - p;
    double const ss = squared_norm(s), tt = squared_norm(t), uu = squared_norm(u), vv = squared_norm(v);
    auto const [hs, ht, hu, hv] = handicaps;
    double const value =
        dot(cross(u, v), (ss + hs) * t - (tt + ht) * s) + dot(cross(s, t), (uu + hu) * v - (vv + hv) * u);
    // Rounding errs by less than 20 units in the last place of four terms of the kind bounded in
    // `orientation`.
    double const highest =
        std::max({ss + std::abs(hs), tt + std::abs(ht), uu + std::abs(hu), vv + std::abs(hv)});
    if (value * value >
        1e-27 * highest * highest * (ss * tt * (uu + vv) + uu * vv * (ss + tt)) + underflow_margin)
        return value > 0 ? 1 : -1;
    return 0;
}

/// The power test of a weighted point against a positive tetrahedron with weighted corners. With equal
/// weights it is positive where p lies inside the circumsphere.
inline int side_of_sphere(std::array<vec3, 4> const& corners, std::array<double, 4> const& weights,
                          vec3 const& p, double weight) {
    int const side = clear_side_of_sphere(
        corners, p, {weight - weights[0], weight - weights[1], weight - weights[2], weight - weights[3]});
    return side != 0 ? side : exact_side_of_sphere(corners, weights, p, weight);
}

/// Whether the segment passes from one side of the triangle to the other, through its inside or its border.
inline bool pierces(vec3 const& p, vec3 const& q, vec3 const& a, vec3 const& b, vec3 const& c) {
    int const side = orientation(a, b, c, q);
    return side != 0 && orientation(a, b, c, p) == -side && orientation(p, a, b, q) != -side &&
           orientation(p, b, c, q) != -side && orientation(p, c, a, q) != -side;
}

} // namespace meshkit::detail::tetra
