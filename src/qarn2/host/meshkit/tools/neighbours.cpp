/*
 * Finds which elements meet across a side, and lists the sides where none do. The tools share one
 * numbering, in which side s of element e has the place e * sides + s, so a division recovers the
 * element and the remainder the side. The neighbour table made first is the input of the two
 * boundary tools, one of which builds on the other.
 */
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/host/meshkit/tools/sides.hpp>

namespace meshkit::tools {
namespace {

bool is_collapsed(dense2D<unsigned> const& elements, std::size_t e, unsigned corners) {
    for (unsigned i = 1; i < corners; ++i)
        for (unsigned j = 0; j < i; ++j)
            if (elements(i, e) == elements(j, e))
                return true;
    return false;
}

} // namespace

int get_neighbors(dense2D<unsigned> const& elements, element_type type, bool accept_branches,
                  dense2D<unsigned>& neighbours) {
    auto const* const table = detail::sides_of(type);
    if (!table || !fits(elements, *table))
        return tool_failed;
    unsigned const sides = table->corners;
    std::vector<bool> collapsed(elements.cols());
    for (std::size_t e = 0; e < elements.cols(); ++e)
        collapsed[e] = is_collapsed(elements, e, table->corners);

    auto const firsts = first_equal_sides(elements, *table, collapsed);
    std::vector<unsigned> across(firsts.size(), no_index);
    std::vector<bool> branches;
    // Every later place of a shared side is paired with its first place. For triangles (0,1,2) and
    // (2,1,3), edge 1-2 has places 0 and 5: firsts[5] is 0, so across[0] = 5 / 3 = 1 and across[5]
    // = 0 / 3 = 0.
    for (unsigned place = 0; place < firsts.size(); ++place) {
        unsigned const first = firsts[place];
        if (first == place)
            continue;
        // The first place already has a partner, so this is at least the third element on the
        // side.
        if (across[first] != no_index) {
            if (!accept_branches)
                return tool_failed;
            branches.resize(firsts.size());
            branches[first] = true;
        }
        across[first] = place / sides;
        across[place] = first / sides;
    }
    // Clearing waits until all places are paired, because a further element on a branch would set
    // its entries again. Without branches the vector is empty and nothing is cleared.
    for (unsigned place = 0; place < branches.size(); ++place)
        if (branches[firsts[place]])
            across[place] = no_index;
    neighbours = {sides, std::move(across)};
    return tool_done;
}

int get_mesh_bounding_elements(dense2D<unsigned> const& elements, dense2D<unsigned> const& neighbours,
                               element_type type, dense1D<unsigned>& codes, unsigned& divisor) {
    auto const* const table = detail::sides_of(type);
    if (!table || !fits(elements, *table) || neighbours.cols() != elements.cols() ||
        (neighbours.cols() > 0 && neighbours.rows() != table->corners))
        return tool_failed;
    unsigned const sides = table->corners;
    std::vector<unsigned> open;
    for (unsigned e = 0; e < elements.cols(); ++e)
        for (unsigned side = 0; side < sides; ++side)
            if (neighbours(side, e) == no_index && !is_collapsed(elements, e, table->corners))
                open.push_back(e * sides + side);
    codes = dense1D<unsigned>(std::move(open));
    divisor = sides;
    return tool_done;
}

int get_mesh_boundaries(dense2D<unsigned> const& elements, dense2D<unsigned> const& neighbours,
                        element_type type, dense2D<unsigned>& boundary) {
    dense1D<unsigned> codes;
    unsigned divisor = 0;
    if (get_mesh_bounding_elements(elements, neighbours, type, codes, divisor) == tool_failed)
        return tool_failed;
    // The call above has failed already for a type without a table, so the pointer is not null
    // here.
    auto const& table = *detail::sides_of(type);
    dense2D<unsigned> corners(table.side_corners, codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        for (unsigned row = 0; row < table.side_corners; ++row)
            corners(row, i) = elements(table.sides[codes[i] % divisor][row], codes[i] / divisor);
    boundary = corners;
    return tool_done;
}

} // namespace meshkit::tools
