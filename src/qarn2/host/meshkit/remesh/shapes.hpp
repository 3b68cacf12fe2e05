#pragma once

#include <qarn2/host/meshkit/vec3.hpp>

#include <array>

/// Measures of single segments and triangles.
namespace meshkit::detail::remesh {

using corner_points = std::array<vec3, 3>;

inline constexpr double degree = pi / 180;
inline constexpr double equilateral_height = 0.8660254037844386;

inline double distance(vec3 const& a, vec3 const& b) {
    return norm(b - a);
}

/// Keeps exactly a coordinate that both points have, so a face along the axes stays exactly flat.
inline vec3 between(vec3 const& a, vec3 const& b, double fraction) {
    return a + fraction * (b - a);
}

inline double angle_between(vec3 const& a, vec3 const& b) {
    return std::atan2(norm(cross(a, b)), dot(a, b));
}

/// How far from a to b the point of that segment lies that is nearest to p, from 0 to 1.
inline double nearest_fraction(vec3 const& p, vec3 const& a, vec3 const& b) {
    double const along = dot(p - a, b - a), whole = squared_norm(b - a);
    return along <= 0 ? 0 : along >= whole ? 1 : along / whole;
}

inline double distance_to_segment(vec3 const& p, vec3 const& a, vec3 const& b) {
    return distance(p, between(a, b, nearest_fraction(p, a, b)));
}

/// Positive where p lies to the left of the line from a to b, seen against the normal.
inline double leftness(vec3 const& p, vec3 const& a, vec3 const& b, vec3 const& normal) {
    return dot(cross(b - a, p - a), normal);
}

inline vec3 area_normal(corner_points const& t) {
    return detail::area_normal(t[0], t[1], t[2]);
}

/// The angle at the first corner.
inline double corner_angle(corner_points const& t) {
    return angle_between(t[1] - t[0], t[2] - t[0]);
}

inline vec3 centroid(corner_points const& t) {
    return t[0] + ((t[1] - t[0]) + (t[2] - t[0])) / 3;
}

inline double longest_side(corner_points const& t) {
    return std::sqrt(
        std::max({squared_norm(t[1] - t[0]), squared_norm(t[2] - t[1]), squared_norm(t[0] - t[2])}));
}

/// Whether the triangle is no higher than the tolerance over its longest side.
inline bool is_degenerate(corner_points const& t, double tolerance) {
    return norm(area_normal(t)) <= tolerance * longest_side(t);
}

/// The sine of the smallest angle.
inline double shape_of(corner_points const& t) {
    double const a = squared_norm(t[1] - t[0]), b = squared_norm(t[2] - t[1]), c = squared_norm(t[0] - t[2]);
    double const longest_two = std::max({a * b, b * c, c * a});
    return longest_two > 0 ? std::sqrt(squared_norm(area_normal(t)) / longest_two) : 0;
}

/// Whether a triangle is so thin that its normal tells more of how the surface was cut into triangles than of
/// the surface: its smallest angle is below about 5.7 degrees.
inline bool is_sliver(corner_points const& t) {
    constexpr double sliver_shape = 0.1;
    return shape_of(t) < sliver_shape;
}

} // namespace meshkit::detail::remesh
