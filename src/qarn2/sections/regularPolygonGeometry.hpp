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
/// integrals of x² and y² are A r² / (6 n) times 3 cos² `cosSum` + sin² `sinSum` and 3 cos² `sinSum` + sin²
/// `cosSum`. The polygon and the prism group these products differently, which each keeps to the last bit.
struct RegularPolygonCoefficients {
    explicit RegularPolygonCoefficients(unsigned long numSides);

    double cos, sin; ///< Of π/n.
    /// The squared cosines and sines of the directions of the sides' middles, summed in order. Each is about
    /// n/2.
    double cosSum = 0, sinSum = 0;
};

} // namespace qarn2::geom::detail
