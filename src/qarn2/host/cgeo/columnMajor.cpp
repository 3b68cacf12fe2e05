/*
 * Moves triangles and planar points between the host's column-ordered matrices and lists with one
 * entry per row. Reading checks the shape and turns numbers from 1 into indexes from 0, and
 * writing reverses that.
 */
#include <qarn2/host/cgeo/columnMajor.hpp>
#include <qarn2/host/runtime/Exception.hpp>

#include <cmath>

namespace qarn2::cgeo {

std::vector<Point2> readPlanarPoints(hqArray_tag const& matrix) {
    matrix.requireColumns(2);
    return readPoints<2>(matrix.doubles().data(), matrix.size() / 2);
}

std::vector<Triangle> readTriangles(hqArray_tag const& matrix, std::size_t pointCount) {
    matrix.requireColumns(3);
    std::vector<Triangle> triangles(matrix.size() / 3);
    for (std::size_t row = 0; row < triangles.size(); ++row)
        for (std::size_t corner = 0; corner < 3; ++corner) {
            double const number = matrix.at(row, corner);
            // Written as a negated condition so that NaN, which fails each comparison, is refused
            // too. The check precedes the cast, which is undefined for values out of range.
            if (!(number >= 1 && number <= static_cast<double>(pointCount) && number == std::floor(number)))
                throw HostError("A triangle names a point that does not exist");
            triangles[row][corner] = static_cast<std::size_t>(number) - 1;
        }
    return triangles;
}

void writeTriangles(std::vector<Triangle> const& triangles, double* matrix) {
    for (std::size_t corner = 0; corner < 3; ++corner)
        for (Triangle const& triangle : triangles)
            *matrix++ = static_cast<double>(triangle[corner] + 1);
}

} // namespace qarn2::cgeo
