#pragma once

#include <qarn2/host/meshkit/remesh/shapes.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace meshkit::detail::remesh {

/// What tells the shape of a surface from its tessellation.
struct feature_rules {
    double sharp_angle = 0;      ///< in radians
    double element_size = 0;     ///< decides what counts as large
    bool keep_all_bends = false; ///< takes nothing for tessellation, so that the shape is kept exactly

    /// Balls, as centres and radii, in which all bends are kept as if `keep_all_bends` held there.
    std::vector<std::pair<vec3, double>> kept{};

    bool keeps_all_bends_at(vec3 const& p) const {
        return keep_all_bends || std::any_of(kept.begin(), kept.end(), [&](auto const& ball) {
                   return distance(p, ball.first) <= ball.second;
               });
    }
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
