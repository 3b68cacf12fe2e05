#pragma once

#include <qarn2/host/meshkit/vec3.hpp>

#include <array>

/// Measures of one tetrahedron's shape. Short of flatness, none depends on its size.
namespace meshkit::detail::tetra {

/// The cube of the sum of a regular tetrahedron's squared edges, over the square of six times its volume.
inline constexpr double regular_distortion = 432;

/// A tetrahedron lower than this is flat: it may owe its volume to rounding. The mesher scales coordinates
/// to 1.
inline constexpr double flat_height = 1e-14;

/// More than the distortion of any tetrahedron that is not flat.
inline constexpr double flat_distortion = 1e30;

/// A tetrahedron this distorted is best not made, even in passing.
inline constexpr double nearly_flat_distortion = 1e16;

/// Distortion from the sum of the squared edges and six times the volume.
inline double distortion(double squared_edges, double six_volumes) {
    if (!(six_volumes > flat_height * squared_edges))
        return infinity;
    return squared_edges * squared_edges * squared_edges / (regular_distortion * six_volumes * six_volumes);
}

/// The inverse square of the volume-length ratio: 1 for the regular tetrahedron, growing smoothly with every
/// kind of poor shape, and infinite for a flat or inverted one.
inline double distortion(std::array<vec3, 4> const& p) {
    vec3 const u = p[1] - p[0], v = p[2] - p[0], w = p[3] - p[0];
    return distortion(4 * (squared_norm(u) + squared_norm(v) + squared_norm(w)) - squared_norm(u + v + w),
                      dot(cross(u, v), w));
}

/// The inverse square of the smallest sine of the dihedral angles, which are harmful near 180 degrees as near
/// 0. The tetrahedron must not be flat.
inline double dihedral_badness(std::array<vec3, 4> const& p) {
    vec3 const u = p[1] - p[0], v = p[2] - p[0], w = p[3] - p[0];
    vec3 const uv = cross(u, v), vw = cross(v, w), wu = cross(w, u);
    double const six_volumes = dot(uv, w);
    double const a0 = squared_norm(uv + vw + wu), a1 = squared_norm(vw), a2 = squared_norm(wu),
                 a3 = squared_norm(uv);
    return std::max({a2 * a3 / squared_norm(u), a1 * a3 / squared_norm(v), a1 * a2 / squared_norm(w),
                     a0 * a3 / squared_norm(v - u), a0 * a2 / squared_norm(w - u),
                     a0 * a1 / squared_norm(w - v)}) /
           (six_volumes * six_volumes);
}

inline vec3 centroid(std::array<vec3, 4> const& p) {
    return 0.25 * (p[0] + p[1] + p[2] + p[3]);
}

/// Not finite for a flat tetrahedron.
inline vec3 circumcentre(std::array<vec3, 4> const& p) {
    vec3 const u = p[1] - p[0], v = p[2] - p[0], w = p[3] - p[0];
    return p[0] +
           (squared_norm(u) * cross(v, w) + squared_norm(v) * cross(w, u) + squared_norm(w) * cross(u, v)) /
               (2 * dot(cross(u, v), w));
}

} // namespace meshkit::detail::tetra
