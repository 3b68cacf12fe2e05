#include <qarn2/host/cgeo/planarConvexHull.hpp>
#include <qarn2/host/runtime/Exception.hpp>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qarn2::cgeo {
namespace {

using Point = CGAL::Exact_predicates_inexact_constructions_kernel::Point_2;
using Numbers = std::vector<std::size_t>;

/// The numbers of the distinct points from left to right, and from bottom to top where x ties. Of points at
/// one place, the first.
Numbers distinctFromTheLeft(std::vector<Point> const& points) {
    Numbers order(points.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return points[a] < points[b]; });
    order.erase(
        std::unique(order.begin(), order.end(), [&](auto a, auto b) { return points[a] == points[b]; }),
        order.end());
    return order;
}

/// One side of the hull, from the first of the ordered points to the last, with the points inside its edges.
/// Taken from the left, it is the lower side.
template <class Iterator>
Numbers side(std::vector<Point> const& points, Iterator begin, Iterator end) {
    Numbers chain;
    for (auto next = begin; next != end; ++next) {
        while (chain.size() >= 2 && CGAL::orientation(points[chain[chain.size() - 2]], points[chain.back()],
                                                      points[*next]) == CGAL::RIGHT_TURN)
            chain.pop_back();
        chain.push_back(*next);
    }
    return chain;
}

} // namespace

Numbers planarConvexHull(double const* coordinates, std::size_t count) {
    std::vector<Point> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        double const x = coordinates[i], y = coordinates[count + i];
        if (!std::isfinite(x) || !std::isfinite(y))
            throw HostError("A point of a hull is not finite");
        points.emplace_back(x, y);
    }

    Numbers const order = distinctFromTheLeft(points);
    if (order.size() < 2)
        return order;
    Point const& first = points[order.front()];
    Point const& last = points[order.back()];
    if (std::all_of(order.begin(), order.end(),
                    [&](std::size_t i) { return CGAL::collinear(first, last, points[i]); }))
        return {order.front(), order.back()};

    // Each side ends where the other begins.
    Numbers hull = side(points, order.begin(), order.end());
    Numbers const upper = side(points, order.rbegin(), order.rend());
    hull.pop_back();
    hull.insert(hull.end(), upper.begin(), upper.end() - 1);
    std::rotate(hull.begin(), std::min_element(hull.begin(), hull.end()), hull.end());
    return hull;
}

} // namespace qarn2::cgeo
