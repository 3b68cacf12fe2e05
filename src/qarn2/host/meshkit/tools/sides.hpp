#pragma once

#include <qarn2/host/meshkit/tools.hpp>

#include <array>
#include <vector>

namespace meshkit::detail {

/// The edges or the faces of one kind of element.
struct side_table {
    unsigned corners;      ///< of the element
    unsigned side_corners; ///< 2 for edges, 3 for faces
    std::vector<std::array<unsigned, 3>> sides;
};

/// The sides across which elements of the type meet, or null for an unknown type.
side_table const* sides_of(element_type type);

/// Whether the array is empty or has the table's corner rows, and its sides can be numbered.
bool fits(dense2D<unsigned> const& elements, side_table const& table);

/// For side i of element e, at `e * sides.size() + i`: the first such place whose side has the same nodes.
/// Elements for which `skipped` is set, if it is not empty, share no side.
std::vector<unsigned> first_equal_sides(dense2D<unsigned> const& elements, side_table const& table,
                                        std::vector<bool> const& skipped = {});

} // namespace meshkit::detail
