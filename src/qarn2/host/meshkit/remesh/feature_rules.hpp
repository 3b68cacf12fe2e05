#pragma once

#include <qarn2/host/meshkit/remesh/shapes.hpp>

namespace meshkit::detail::remesh {

/// What tells the shape of a surface from its tessellation.
struct feature_rules {
    double sharp_angle = 0;      ///< in radians
    double element_size = 0;     ///< decides what counts as large
    bool keep_all_bends = false; ///< takes nothing for tessellation, so that the shape is kept exactly
};

/// The library tessellates circles with 64 sides or more, so evenly spaced bends below this are never shape.
inline constexpr double tessellation_bend = 6.1 * degree;

/// A polygon of up to 36 sides is meant as one.
inline constexpr double polygon_bend = 9.9 * degree;

/// A curved face or line is tessellated into more pieces than this.
inline constexpr unsigned few_pieces = 4;

/// A flat or straight piece this many elements across is shape, and keeping its ends costs no quality.
inline constexpr double large_piece = 2;

/// Whether two neighbouring pieces are as similar in size as those of a tessellation are.
inline bool are_alike(double a, double b) {
    return std::max(a, b) < 1.3 * std::min(a, b);
}

} // namespace meshkit::detail::remesh
