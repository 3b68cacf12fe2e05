#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/tools/sides.hpp>

#include <numeric>

namespace meshkit::detail {
namespace {

/// A side is filed under its element's number times this, plus its own.
constexpr unsigned most_sides = 8;

/// A side's nodes in ascending order. An edge has its higher node twice.
inline triangle sorted_side(unsigned const* element, side_table const& table, unsigned side) {
    auto const& corners = table.sides[side];
    unsigned const low = std::min(element[corners[0]], element[corners[1]]);
    unsigned const high = std::max(element[corners[0]], element[corners[1]]);
    unsigned const third = table.side_corners == 3 ? element[corners[2]] : high;
    return {std::min(low, third), std::max(low, std::min(high, third)), std::max(high, third)};
}

/// Calls visit(element, side, its sorted nodes) for each side.
template <class Visit>
void for_each_side(dense2D<unsigned> const& elements, side_table const& table,
                   std::vector<bool> const& skipped, Visit const& visit) {
    auto const sides = static_cast<unsigned>(table.sides.size());
    for (unsigned e = 0; e < elements.cols(); ++e)
        if (skipped.empty() || !skipped[e])
            for (unsigned side = 0; side < sides; ++side)
                visit(e, side, sorted_side(&elements(0, e), table, side));
}

std::size_t node_bound(dense2D<unsigned> const& elements, unsigned corners) {
    unsigned highest = 0;
    for (std::size_t e = 0; e < elements.cols(); ++e)
        for (unsigned corner = 0; corner < corners; ++corner)
            highest = std::max(highest, elements(corner, e));
    return std::size_t{highest} + 1;
}

} // namespace

side_table const* sides_of(element_type type) {
    static side_table const triangle_edges{3, 2, {{1, 2}, {2, 0}, {0, 1}}};
    static side_table const tet_faces{4, 3, {tet_face_corners.begin(), tet_face_corners.end()}};
    return type == triangle3 ? &triangle_edges : type == tetrahedron4 ? &tet_faces : nullptr;
}

bool fits(dense2D<unsigned> const& elements, side_table const& table) {
    return (elements.cols() == 0 || elements.rows() >= table.corners) &&
           elements.cols() < no_index / most_sides && node_bound(elements, table.corners) <= no_index;
}

std::vector<unsigned> first_equal_sides(dense2D<unsigned> const& elements, side_table const& table,
                                        std::vector<bool> const& skipped) {
    // Each node has a small hash table of its own, for the sides on which it is the lowest. Unlike one large
    // table these stay in the cache while neighbouring elements are read.
    std::vector<unsigned> starts(node_bound(elements, table.corners) + 1);
    for_each_side(elements, table, skipped,
                  [&](unsigned, unsigned, triangle const& nodes) { ++starts[nodes[0] + 1]; });
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<unsigned> slots(starts.back(), no_index);

    auto const sides = static_cast<unsigned>(table.sides.size());
    std::vector<unsigned> firsts(elements.cols() * sides);
    std::iota(firsts.begin(), firsts.end(), 0u);
    for_each_side(elements, table, skipped, [&](unsigned e, unsigned side, triangle const& nodes) {
        unsigned const begin = starts[nodes[0]], end = starts[nodes[0] + 1];
        unsigned const hash = nodes[1] * 0x9e3779b1u + nodes[2] * 0x85ebca6bu;
        auto slot = begin + static_cast<unsigned>(std::uint64_t{hash} * (end - begin) >> 32);
        for (; slots[slot] != no_index; slot = slot + 1 < end ? slot + 1 : begin) {
            unsigned const other = slots[slot] / most_sides, other_side = slots[slot] % most_sides;
            triangle const filed = sorted_side(&elements(0, other), table, other_side);
            if (filed[1] == nodes[1] && filed[2] == nodes[2]) {
                firsts[e * sides + side] = other * sides + other_side;
                return;
            }
        }
        slots[slot] = e * most_sides + side;
    });
    return firsts;
}

} // namespace meshkit::detail
