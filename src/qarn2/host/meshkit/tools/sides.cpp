#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/tools/sides.hpp>

#include <numeric>
#include <utility>

namespace meshkit::detail {
namespace {

/// Calls visit(place, lowest, middle, highest node) for each side. An edge has its higher node twice.
template <class Visit>
void for_each_side(dense2D<unsigned> const& elements, side_table const& table,
                   std::vector<bool> const& skipped, Visit const& visit) {
    for (std::size_t e = 0; e < elements.cols(); ++e) {
        if (!skipped.empty() && skipped[e])
            continue;
        unsigned const* const nodes = &elements(0, e);
        auto place = static_cast<unsigned>(e * table.sides.size());
        for (auto const& side : table.sides) {
            unsigned const low = std::min(nodes[side[0]], nodes[side[1]]);
            unsigned const high = std::max(nodes[side[0]], nodes[side[1]]);
            unsigned const third = table.side_corners == 3 ? nodes[side[2]] : high;
            visit(place++, std::min(low, third), std::max(low, std::min(high, third)), std::max(high, third));
        }
    }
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
           elements.cols() < no_index / table.sides.size() && node_bound(elements, table.corners) <= no_index;
}

std::vector<unsigned> first_equal_sides(dense2D<unsigned> const& elements, side_table const& table,
                                        std::vector<bool> const& skipped) {
    struct entry {
        unsigned place, middle, high;
    };
    std::size_t const node_count = node_bound(elements, table.corners);

    // A counting sort by lowest node leaves each side among the few dozen that could equal it.
    std::vector<unsigned> ends(node_count + 1);
    for_each_side(elements, table, skipped,
                  [&](unsigned, unsigned low, unsigned, unsigned) { ++ends[low + 1]; });
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<entry> entries(ends.back());
    for_each_side(elements, table, skipped,
                  [&](unsigned place, unsigned low, unsigned middle, unsigned high) {
                      entries[ends[low]++] = {place, middle, high};
                  });

    std::vector<unsigned> firsts(elements.cols() * table.sides.size());
    std::iota(firsts.begin(), firsts.end(), 0u);
    std::vector<unsigned> latest(node_count,
                                 no_index); // by middle node: the head of a chain through `earlier`
    std::vector<unsigned> earlier;
    for (unsigned low = 0, begin = 0; low < node_count; begin = ends[low++]) {
        entry const* const group = entries.data() + begin;
        earlier.resize(ends[low] - begin);
        for (unsigned i = 0; i < earlier.size(); ++i) {
            unsigned match = latest[group[i].middle];
            while (match != no_index && group[match].high != group[i].high)
                match = earlier[match];
            if (match != no_index)
                firsts[group[i].place] = group[match].place;
            else
                earlier[i] = std::exchange(latest[group[i].middle], i);
        }
        for (unsigned i = 0; i < earlier.size(); ++i)
            latest[group[i].middle] = no_index;
    }
    return firsts;
}

} // namespace meshkit::detail
