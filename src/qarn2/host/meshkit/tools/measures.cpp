/*
 * Derives a quality for each element and a normal for each node from the corner positions. Both
 * tools check their input, scale the corners by a common unit of length and gather results in
 * local storage, which reaches the caller's array only at the end. The scaling does not show in
 * the results: qualities are ratios, and normals are reset to the length asked for.
 */
#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/host/meshkit/tools/sides.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

namespace meshkit {
namespace {

using detail::vec3;

bool valid_corners(dense2D<double> const& positions, dense2D<unsigned> const& elements, unsigned corners) {
    // The row count is tested before the view of the first rows is taken. Further rows are not
    // checked, and a mesh without elements passes whatever its row count.
    return detail::valid_positions(positions) &&
           (elements.cols() == 0 ||
            (elements.rows() >= corners &&
             detail::valid_elements(elements.row_view(0, corners), corners, positions.cols())));
}

/// The ratio, which rounding may not carry past 1, or 0 for an element that has shrunk to a line or a point.
double bounded_ratio(double numerator, double denominator) {
    return denominator > 0 ? std::clamp(numerator / denominator, -1.0, 1.0) : 0;
}

double triangle_quality(vec3 const& a, vec3 const& b, vec3 const& c) {
    double const ab = norm(b - a), bc = norm(c - b), ca = norm(a - c);
    return bounded_ratio(std::sqrt(12.0) * norm(area_normal(a, b, c)),
                         (ab + bc + ca) * std::max({ab, bc, ca}));
}

double tet_quality(vec3 const& a, vec3 const& b, vec3 const& c, vec3 const& d) {
    vec3 const u = b - a, v = c - a, w = d - a;
    vec3 const uv = cross(u, v), vw = cross(v, w), wu = cross(w, u);
    double const longest =
        std::sqrt(std::max({squared_norm(u), squared_norm(v), squared_norm(w), squared_norm(c - b),
                            squared_norm(d - b), squared_norm(d - c)}));
    // The inradius is the determinant over the summed lengths of the four cross products, the last
    // being that of the face opposite a. In a regular tetrahedron the edge is sqrt(24) inradii.
    // With edges (1,1,0), (0,1,1) and (1,0,1) from a, this is sqrt(24) * 2 over 4 * sqrt(3) *
    // sqrt(2), both about 9.8, hence 1.
    return bounded_ratio(std::sqrt(24.0) * dot(uv, w),
                         (norm(uv) + norm(vw) + norm(wu) + norm(uv + vw + wu)) * longest);
}

} // namespace

int tools::shape_qualities(dense2D<double> const& positions, dense2D<unsigned> const& elements,
                           element_type type, dense1D<double>& qualities) {
    auto const* const table = detail::sides_of(type);
    if (!table || !valid_corners(positions, elements, table->corners))
        return tool_failed;
    double const shrink = 1 / detail::unit_of_length(positions, elements, table->corners);
    dense1D<double> values(elements.cols());
    for (std::size_t e = 0; e < elements.cols(); ++e) {
        auto const p = [&](unsigned corner) {
            return shrink * detail::position_of(positions, elements(corner, e));
        };
        values[e] =
            type == triangle3 ? triangle_quality(p(0), p(1), p(2)) : -tet_quality(p(0), p(1), p(2), p(3));
    }
    qualities = values;
    return tool_done;
}

int tools2d::normals(dense2D<double> const& positions, dense2D<unsigned> const& triangles, double length,
                     bool weigh_by_angle, dense2D<double>& result) {
    if (!valid_corners(positions, triangles, 3))
        return tool_failed;
    double const shrink = 1 / detail::unit_of_length(positions, triangles, 3);
    std::vector<vec3> sums(positions.cols());
    for (std::size_t t = 0; t < triangles.cols(); ++t) {
        auto const p = [&](unsigned corner) {
            return shrink * detail::position_of(positions, triangles(corner % 3, t));
        };
        vec3 const normal = area_normal(p(0), p(1), p(2));
        // One normal serves all three corners, since the cross product of the two edges leaving a
        // corner has the same length at each. At a right angle the dot product is 0 and atan2
        // gives pi/2.
        for (unsigned i = 0; i < 3; ++i)
            sums[triangles(i, t)] +=
                weigh_by_angle
                    ? std::atan2(norm(normal), dot(p(i + 1) - p(i), p(i + 2) - p(i))) * unit(normal)
                    : normal;
    }
    for (vec3& sum : sums)
        sum = length * unit(sum);
    result = detail::to_positions(sums);
    return tool_done;
}

} // namespace meshkit
