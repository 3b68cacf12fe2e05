#pragma once

/// Readers of the meshing kit's arrays.

#include <qarn2/core/hostTypes.hpp>
#include <qarn2/host/meshkit/dense.hpp>

namespace qarn2::geom::detail {

inline Vector3_T<Numeric> positionOf(meshkit::dense2D<double> const& positions, std::size_t node) {
    return {positions(0, node), positions(1, node), positions(2, node)};
}

/// The same values without gaps between the columns, which a view of some rows has.
template <class T>
meshkit::dense2D<T> packed(meshkit::dense2D<T> const& table) {
    bool const hasGaps = !table.empty() && table.cols() > 1 && &table(0, 1) != table.data() + table.rows();
    return hasGaps ? table.copy() : table;
}

/// Appends the values column after column.
template <class T>
void appendColumns(meshkit::dense2D<T> const& table, std::vector<double>& out) {
    auto const values = packed(table);
    out.insert(out.end(), values.data(), values.data() + values.rows() * values.cols());
}

} // namespace qarn2::geom::detail
