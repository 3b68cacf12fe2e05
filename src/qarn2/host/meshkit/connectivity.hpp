#pragma once

#include <qarn2/host/meshkit/dense.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace meshkit::detail {

using triangle = std::array<unsigned, 3>;
using tetrahedron = std::array<unsigned, 4>;

/// Face f of a tetrahedron lies opposite corner f, and faces outward where the tetrahedron is positive.
inline constexpr std::array<triangle, 4> tet_face_corners{{{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}}};

/// One number for an edge, the same in both directions.
inline std::uint64_t edge_key(unsigned a, unsigned b) {
    return std::uint64_t{std::min(a, b)} << 32 | std::max(a, b);
}

template <std::size_t Corners>
std::vector<std::array<unsigned, Corners>> to_elements(dense2D<unsigned> const& table) {
    std::vector<std::array<unsigned, Corners>> elements(table.cols());
    for (std::size_t e = 0; e < elements.size(); ++e)
        for (std::size_t corner = 0; corner < Corners; ++corner)
            elements[e][corner] = table(corner, e);
    return elements;
}

template <std::size_t Corners>
dense2D<unsigned> to_table(std::vector<std::array<unsigned, Corners>> const& elements) {
    dense2D<unsigned> table(Corners, elements.size());
    for (std::size_t e = 0; e < elements.size(); ++e)
        for (std::size_t corner = 0; corner < Corners; ++corner)
            table(corner, e) = elements[e][corner];
    return table;
}

/// The power of two that brings the largest coordinate of the elements' corners between 1 and 2. Dividing by
/// it is exact, and keeps products of lengths from overflowing or underflowing at any scale.
inline double unit_of_length(dense2D<double> const& positions, dense2D<unsigned> const& elements,
                             std::size_t corners) {
    double largest = std::numeric_limits<double>::min();
    for (std::size_t e = 0; e < elements.cols(); ++e)
        for (std::size_t corner = 0; corner < corners; ++corner)
            for (std::size_t axis = 0; axis < 3; ++axis)
                largest = std::max(largest, std::abs(positions(axis, elements(corner, e))));
    return std::ldexp(1.0, std::ilogb(largest));
}

/// The meshers refuse a smaller unit, since new nodes would lose digits on the way back.
inline constexpr double least_unit_of_length = 1e-290;

} // namespace meshkit::detail
