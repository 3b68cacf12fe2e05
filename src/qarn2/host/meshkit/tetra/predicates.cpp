/*
 * Settles with CGAL's exact predicates the signs that the header's quick inline tests leave in
 * doubt.
 */
#include <qarn2/host/meshkit/tetra/predicates.hpp>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

namespace meshkit::detail::tetra {
namespace {

// Copies the doubles unchanged, so the kernel's inexact constructions never come into play.
CGAL::Epick::Point_3 exact(vec3 const& p) {
    return {p.x, p.y, p.z};
}

} // namespace

int exact_orientation(vec3 const& a, vec3 const& b, vec3 const& c, vec3 const& d) {
    return CGAL::orientation(exact(a), exact(b), exact(c), exact(d));
}

// The corners must form a positive tetrahedron, since swapping two of them flips the sign.
int exact_side_of_sphere(std::array<vec3, 4> const& corners, std::array<double, 4> const& weights,
                         vec3 const& p, double weight) {
    auto const corner = [&](int i) { return CGAL::Epick::Weighted_point_3(exact(corners[i]), weights[i]); };
    return CGAL::power_side_of_oriented_power_sphere(corner(0), corner(1), corner(2), corner(3),
                                                     CGAL::Epick::Weighted_point_3(exact(p), weight));
}

} // namespace meshkit::detail::tetra
