/*
 * Gives the mesh code its small vector algebra and converts between arrays of coordinates and
 * points. An array holds one node per column, with x, y and z in rows 0 to 2, so it needs at least
 * three rows. to_points and to_positions undo each other, by way of position_of and set_position.
 * Everything works on plain values and checks neither indices nor divisors.
 */
#pragma once

#include <qarn2/host/meshkit/dense.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace meshkit::detail {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double infinity = std::numeric_limits<double>::infinity();

/// A point or a direction in space.
struct vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    // An axis other than 0 or 1 gives z, without a range check. The results of dominant_axis, 0 to
    // 2, fit here.
    double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }

    // Compares exactly, with no tolerance: 0.0 equals -0.0, and a point with a NaN coordinate
    // differs even from itself.
    friend bool operator==(vec3 const& a, vec3 const& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(vec3 const& a, vec3 const& b) { return !(a == b); }
    friend vec3 operator+(vec3 const& a, vec3 const& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend vec3 operator-(vec3 const& a, vec3 const& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend vec3 operator-(vec3 const& a) { return {-a.x, -a.y, -a.z}; }
    friend vec3 operator*(double s, vec3 const& a) { return {s * a.x, s * a.y, s * a.z}; }
    friend vec3 operator/(vec3 const& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
    vec3& operator+=(vec3 const& b) { return *this = *this + b; }
    vec3& operator-=(vec3 const& b) { return *this = *this - b; }
};

inline double dot(vec3 const& a, vec3 const& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline vec3 cross(vec3 const& a, vec3 const& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double squared_norm(vec3 const& a) {
    return dot(a, a);
}

inline double norm(vec3 const& a) {
    return std::sqrt(dot(a, a));
}

/// The direction of a vector, or zero where it has none.
inline vec3 unit(vec3 const& a) {
    double const length = norm(a);
    // The comparison also fails for a NaN length, which therefore gives zero. So does a vector so
    // short that its squares underflow: (1e-200, 0, 0) has a computed norm of 0.
    return length > 0 ? a / length : vec3{};
}

/// The normal of a triangle, twice as long as its area.
inline vec3 area_normal(vec3 const& a, vec3 const& b, vec3 const& c) {
    // The order of the corners sets the direction. For (0,0,0), (1,0,0), (0,1,0) the result is
    // (0,0,1), of length 1 for an area of 0.5; swapping b and c gives (0,0,-1).
    return cross(b - a, c - a);
}

/// The axis along which a vector is longest.
inline int dominant_axis(vec3 const& a) {
    double const x = std::abs(a.x), y = std::abs(a.y), z = std::abs(a.z);
    // Ties go to the earlier axis: (1,-1,0) gives 0, and so does the zero vector.
    return x >= y && x >= z ? 0 : y >= z ? 1 : 2;
}

/// An axis-aligned box, empty at first.
struct box3 {
    // The inverted infinities let the first added point set both corners without a special case.
    // Until then extent() is minus infinity on each axis and centre() is NaN.
    vec3 low{infinity, infinity, infinity};
    vec3 high{-infinity, -infinity, -infinity};

    void add(vec3 const& p) {
        // The stored bound must stay the first argument: std::min and std::max return that one
        // when the comparison with a NaN fails, so a NaN coordinate leaves the box as it was.
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }

    vec3 extent() const { return high - low; }
    // Halving before adding keeps the sum of two very large coordinates from overflowing.
    vec3 centre() const { return 0.5 * low + 0.5 * high; }
};

inline vec3 position_of(dense2D<double> const& positions, std::size_t node) {
    return {positions(0, node), positions(1, node), positions(2, node)};
}

inline void set_position(dense2D<double>& positions, std::size_t node, vec3 const& p) {
    positions(0, node) = p.x;
    positions(1, node) = p.y;
    positions(2, node) = p.z;
}

inline std::vector<vec3> to_points(dense2D<double> const& positions) {
    std::vector<vec3> points(positions.cols());
    for (std::size_t node = 0; node < points.size(); ++node)
        points[node] = position_of(positions, node);
    return points;
}

inline dense2D<double> to_positions(std::vector<vec3> const& points) {
    dense2D<double> positions(3, points.size());
    for (std::size_t node = 0; node < points.size(); ++node)
        set_position(positions, node, points[node]);
    return positions;
}

} // namespace meshkit::detail
