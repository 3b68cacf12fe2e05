#pragma once

/// Readers of the meshing kit's arrays.

#include <qarn2/core/hostTypes.hpp>
#include <qarn2/host/meshkit/dense.hpp>

namespace qarn2::geom::detail {

inline Vector3_T<Numeric> positionOf(meshkit::dense2D<double> const& positions, std::size_t node) {
    return {positions(0, node), positions(1, node), positions(2, node)};
}

/// Appends the values column after column.
template <class T>
void appendColumns(meshkit::dense2D<T> const& table, std::vector<double>& out) {
    out.reserve(out.size() + table.rows() * table.cols());
    for (std::size_t col = 0; col < table.cols(); ++col)
        for (std::size_t row = 0; row < table.rows(); ++row)
            out.push_back(table(row, col));
}

} // namespace qarn2::geom::detail
