#pragma once

#include <qarn2/host/meshkit/box_tree.hpp>
#include <qarn2/host/meshkit/remesh/shapes.hpp>

namespace meshkit::detail::remesh {

/// The longest that an edge should be, in multiples of the size wanted there.
inline constexpr double longest_edge = 1.45;

/// The settings that bear on sizes, made consistent and in the units of the cleaned input.
struct size_rules {
    double minimum = 0;
    double target = 0;
    double gradation = 0;
    double chordal_error = 0; ///< as in the settings
};

/// A demand for elements of a size within a ball. Outside it the size may grow at the gradation.
struct size_source {
    vec3 centre;
    double radius = 0;
    double size = 0;
};

inline size_source covering(corner_points const& points, double size) {
    return {centroid(points), 0.6 * longest_side(points), size};
}

/// The edge length wanted at each point of space: the target, or the least that any source allows.
class size_field {
public:
    explicit size_field(size_rules const& rules) : rules_(rules) {}

    size_rules const& rules() const { return rules_; }
    void add(std::vector<size_source> const& sources);
    double at(vec3 const& p) const;

private:
    size_rules rules_;
    std::vector<size_source> sources_;
    box_tree tree_;
};

} // namespace meshkit::detail::remesh
