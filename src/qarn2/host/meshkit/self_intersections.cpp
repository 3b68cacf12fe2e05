#include <qarn2/host/meshkit/self_intersections.hpp>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/box_intersection_d.h>

namespace meshkit::detail {
namespace {

using kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using numbered_box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, unsigned,
                                                               CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;

/// Two triangles with the corners that they share moved to the front of both, in the same order.
struct triangle_pair {
    std::array<vec3, 3> a;
    std::array<vec3, 3> b;
    int shared = 0;
};

triangle_pair pair_up(std::vector<vec3> const& points, triangle a, triangle b) {
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = shared; j < 3; ++j)
            if (a[i] == b[j]) {
                std::swap(a[i], a[shared]);
                std::swap(b[j], b[shared]);
                ++shared;
                break;
            }
    return {{points[a[0]], points[a[1]], points[a[2]]}, {points[b[0]], points[b[1]], points[b[2]]}, shared};
}

/// Whether, beyond any doubt from rounding, the triangles lie one after the other along the direction and
/// meet at most in a single shared corner.
bool apart_along(triangle_pair const& pair, vec3 const& direction) {
    double a_end = -infinity, b_start = infinity, magnitude = 0;
    for (int i = pair.shared; i < 3; ++i) {
        vec3 const a = pair.a[i] - pair.a[0], b = pair.b[i] - pair.a[0];
        a_end = std::max(a_end, dot(a, direction));
        b_start = std::min(b_start, dot(b, direction));
        magnitude += squared_norm(a) + squared_norm(b);
    }
    double const gap = pair.shared == 0 ? b_start - a_end : std::min(b_start, -a_end);
    return gap > 0 && gap * gap > 1e-24 * magnitude * squared_norm(direction) && gap > 1e-100;
}

/// Settles nearly all pairs of a sound mesh. Exact arithmetic is slowest on just these, as neighbours on a
/// flat face are coplanar but for rounding.
bool clearly_apart(triangle_pair const& pair) {
    auto const& [a, b, shared] = pair;
    if (shared == 2)
        return dot(area_normal(a[0], a[1], a[2]), area_normal(b[0], b[1], b[2])) <
               -1e-12 * squared_norm(a[1] - a[0]) * norm(a[2] - a[0]) * norm(b[2] - a[0]) - 1e-200;
    if (shared == 1)
        return apart_along(pair,
                           unit(b[1] - a[0]) + unit(b[2] - a[0]) - unit(a[1] - a[0]) - unit(a[2] - a[0]));
    return shared == 0 && apart_along(pair, (b[0] - a[0]) + (b[1] - a[1]) + (b[2] - a[2]));
}

kernel::Point_3 exact(vec3 const& p) {
    return {p.x, p.y, p.z};
}

kernel::Triangle_3 exact(std::array<vec3, 3> const& t) {
    return {exact(t[0]), exact(t[1]), exact(t[2])};
}

bool cross_exactly(triangle_pair const& pair) {
    auto const a = exact(pair.a), b = exact(pair.b);
    switch (pair.shared) {
    case 0: return CGAL::do_intersect(a, b);
    case 1:
        return CGAL::do_intersect(a, kernel::Segment_3(b[1], b[2])) ||
               CGAL::do_intersect(b, kernel::Segment_3(a[1], a[2]));
    case 2:
        return CGAL::coplanar(a[0], a[1], a[2], b[2]) &&
               CGAL::coplanar_orientation(a[0], a[1], a[2], b[2]) == CGAL::POSITIVE;
    default: return true;
    }
}

struct limit_reached {};

} // namespace

std::vector<std::pair<unsigned, unsigned>> self_intersections(std::vector<vec3> const& points,
                                                              std::vector<triangle> const& triangles,
                                                              poller& poll, std::size_t limit) {
    std::vector<std::pair<unsigned, unsigned>> found;
    auto const report = [&](unsigned a, unsigned b) {
        found.emplace_back(std::min(a, b), std::max(a, b));
        if (found.size() >= limit)
            throw limit_reached{};
    };
    try {
        std::vector<numbered_box> boxes;
        boxes.reserve(triangles.size());
        for (unsigned t = 0; t < triangles.size(); ++t) {
            poll.tick();
            auto const shape =
                exact(std::array{points[triangles[t][0]], points[triangles[t][1]], points[triangles[t][2]]});
            if (shape.is_degenerate())
                report(t, t);
            else
                boxes.emplace_back(shape.bbox(), t);
        }
        std::vector<numbered_box const*> handles;
        for (auto const& box : boxes)
            handles.push_back(&box);
        // Below this many boxes a plain sweep is quicker than dividing further.
        constexpr std::ptrdiff_t sweep_size = 1000;
        CGAL::box_self_intersection_d(
            handles.begin(), handles.end(),
            [&](numbered_box const* a, numbered_box const* b) {
                poll.tick();
                auto const pair = pair_up(points, triangles[a->info()], triangles[b->info()]);
                if (!clearly_apart(pair) && cross_exactly(pair))
                    report(a->info(), b->info());
            },
            sweep_size);
    } catch (limit_reached const&) {
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace meshkit::detail
