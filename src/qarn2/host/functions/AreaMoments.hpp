#pragma once

#include <qarn2/host/functions/sectionLoops.hpp>

namespace qarn2::functions {

/// The area and moments of the outer loop less those of the holes, by the exact polygon formulas.
/// They are summed near the section and in extended precision, so its position costs no accuracy.
struct AreaMoments {
    explicit AreaMoments(Loops const& loops);

    long double area = 0;
    /// The centroid, or the origin if there is no area.
    long double cx = 0, cy = 0;
    /// The integrals of x², y² and xy, about the centroid.
    long double xx = 0, yy = 0, xy = 0;
};

} // namespace qarn2::functions
