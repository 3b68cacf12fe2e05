#pragma once

/// The two ways in which a `KDTreeIndex` reads its caller's points. Called with i and d, each gives
/// coordinate d of point i.

#include <cstddef>

namespace krl_kdtree {

/// A matrix with a point in each column: the coordinates of a point are adjacent.
template <class T>
struct ColumnDataAccess {
    T const* data = nullptr;
    std::size_t numPoints = 0;
    std::size_t dims = 0;
    std::size_t coordinateStep = 1; ///< not read

    T operator()(std::size_t i, std::size_t d) const { return data[i * dims + d]; }
};

/// A matrix with a point in each row: all x, then all y, then all z.
template <class T>
struct RowDataAccess {
    T const* data = nullptr;
    std::size_t numPoints = 0;
    std::size_t dims = 0;
    std::size_t coordinateStep = numPoints; ///< from one coordinate of a point to its next

    T operator()(std::size_t i, std::size_t d) const { return data[i + d * coordinateStep]; }
};

} // namespace krl_kdtree
