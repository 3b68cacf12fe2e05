#pragma once

#include <qarn2/host/meshkit/dense.hpp>

#include <array>
#include <cstdint>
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

} // namespace meshkit::detail
