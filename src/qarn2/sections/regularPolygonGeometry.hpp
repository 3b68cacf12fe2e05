#pragma once

/// What the regular polygon and the regular prism share. The radius is that of the circle through the
/// corners.

#include <qarn2/sections/loops.hpp>

namespace qarn2::geom::detail {

constexpr bool isAllowedNumSides(unsigned long numSides) {
    return numSides >= 3 && numSides <= 64;
}

/// Counter-clockwise from +x.
TracedLoop regularPolygonVertices(unsigned long numSides, TracedValue<double> const& radius);

/// The numbers in the closed forms for n sides and the radius r. The area is A = n cos sin r², and the
/// integrals of x² and y² are A r² / (6 n) times `xx` and `yy`.
struct RegularPolygonCoefficients {
    explicit RegularPolygonCoefficients(unsigned long numSides);

    double cos, sin; ///< Of π/n.
    double xx, yy;
};

} // namespace qarn2::geom::detail
