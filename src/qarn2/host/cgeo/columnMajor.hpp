#pragma once

/// Conversions between lists of points or triangles and the host's matrices, which are stored column after
/// column and number points from 1.

#include <qarn2/host/cgeo/constrainedDelaunay.hpp>
#include <qarn2/host/runtime/hqArray.hpp>

namespace qarn2::cgeo {

template <std::size_t Columns>
std::vector<std::array<double, Columns>> readPoints(double const* matrix, std::size_t rows) {
    std::vector<std::array<double, Columns>> points(rows);
    for (std::size_t row = 0; row < rows; ++row)
        for (std::size_t column = 0; column < Columns; ++column)
            points[row][column] = matrix[row + column * rows];
    return points;
}

template <std::size_t Columns>
void writePoints(std::vector<std::array<double, Columns>> const& points, double* matrix) {
    for (std::size_t column = 0; column < Columns; ++column)
        for (auto const& point : points)
            *matrix++ = point[column];
}

/// Raises `HostError` unless the array is a double matrix of two columns.
std::vector<Point2> readPlanarPoints(hqArray_tag const& matrix);

/// Raises `HostError` unless the array is a double matrix of three columns, each entry a point's number.
std::vector<Triangle> readTriangles(hqArray_tag const& matrix, std::size_t pointCount);

void writeTriangles(std::vector<Triangle> const& triangles, double* matrix);

} // namespace qarn2::cgeo
