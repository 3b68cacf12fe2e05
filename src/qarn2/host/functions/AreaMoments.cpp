/*
 * Integrates 1, x, y and their products over the loops as fans of signed triangles about a pole,
 * then moves the result to the centroid. Each loop is summed alone, so that its sign can be
 * settled before it joins the total.
 */
#include <qarn2/host/functions/AreaMoments.hpp>

#include <algorithm>

namespace qarn2::functions {
namespace {

using Real = long double;

struct Integrals {
    Real one = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;

    void add(Integrals const& other, Real factor) {
        one += factor * other.one;
        x += factor * other.x;
        y += factor * other.y;
        xx += factor * other.xx;
        yy += factor * other.yy;
        xy += factor * other.xy;
    }
};

/// Sums the signed triangles between the pole and each edge.
Integrals integrate(Loop const& loop, Real poleX, Real poleY) {
    Integrals sum;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        Point2 const& next = loop[(i + 1) % loop.size()];
        Real const ax = loop[i][0] - poleX, ay = loop[i][1] - poleY;
        Real const bx = next[0] - poleX, by = next[1] - poleY;
        // The braces hold means over the triangle, and the factor is its signed area. For a = (1,
        // 0) and b = (0, 1) the mean of x² is 1/6 and the area 1/2, which gives 1/12.
        sum.add({1, (ax + bx) / 3, (ay + by) / 3, (ax * ax + ax * bx + bx * bx) / 6,
                 (ay * ay + ay * by + by * by) / 6, (2 * (ax * ay + bx * by) + (ax * by + bx * ay)) / 12},
                (ax * by - bx * ay) / 2);
    }
    return sum;
}

Integrals integrate(Loops const& loops, Real poleX, Real poleY) {
    Integrals sum;
    for (Loop const& loop : loops) {
        Integrals const enclosed = integrate(loop, poleX, poleY);
        // Compares addresses, so `loop` has to stay a reference.
        bool const isOuter = &loop == &loops.front();
        // The direction of a loop does not matter: a hole that sums to -4 is added as it is, one
        // that sums to 4 is negated, and both take 4 away.
        sum.add(enclosed, isOuter == (enclosed.one > 0) ? 1 : -1);
    }
    return sum;
}

} // namespace

AreaMoments::AreaMoments(Loops const& loops) {
    if (loops.empty() || loops.front().empty())
        return;
    // About the middle of the box, the moments that a symmetric section lacks cancel term by term.
    Point2 low = loops.front().front(), high = low;
    for (Point2 const& point : loops.front())
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min(low[axis], point[axis]);
            high[axis] = std::max(high[axis], point[axis]);
        }
    Real const poleX = (Real{low[0]} + high[0]) / 2, poleY = (Real{low[1]} + high[1]) / 2;

    Integrals const sum = integrate(loops, poleX, poleY);
    area = sum.one;
    if (area == 0)
        return;
    cx = poleX + sum.x / area;
    cy = poleY + sum.y / area;
    // The parallel axis theorem; `sum.x` is still measured from the pole.
    xx = sum.xx - sum.x * sum.x / area;
    yy = sum.yy - sum.y * sum.y / area;
    xy = sum.xy - sum.x * sum.y / area;
}

} // namespace qarn2::functions
