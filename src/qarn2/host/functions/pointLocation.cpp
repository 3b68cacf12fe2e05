/*
 * Scans the triangles in turn for the one in which the point lies deepest, rather than stopping at
 * the first hit, so a point that rounding puts just outside one triangle goes to a neighbour that
 * holds it better. Area and bounding box rule out most candidates cheaply. For the rest,
 * barycentric coordinates become distances from the edges, which are comparable between triangles
 * and with the tolerance.
 */
#include <qarn2/host/functions/pointLocation.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qarn2::functions {
namespace {

using cgeo::Point2;
using Corners = std::array<Point2, 3>;

/// How far a point computed to lie on an edge of the triangle may miss it.
double roundingError(Corners const& corners) {
    double magnitude = 0;
    for (auto const& [x, y] : corners)
        magnitude = std::max({magnitude, std::abs(x), std::abs(y)});
    return 8 * std::numeric_limits<double>::epsilon() * magnitude;
}

bool isInBox(Corners const& corners, Point2 const& point, double margin) {
    for (int axis = 0; axis < 2; ++axis) {
        auto const [low, high] = std::minmax({corners[0][axis], corners[1][axis], corners[2][axis]});
        // Negated so that a NaN coordinate of the point fails too.
        if (!(point[axis] >= low - margin && point[axis] <= high + margin))
            return false;
    }
    return true;
}

double twiceArea(Point2 const& a, Point2 const& b, Point2 const& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

} // namespace

std::optional<Location> locatePoint(std::vector<cgeo::Triangle> const& triangles,
                                    std::vector<Point2> const& vertices, Point2 const& point) {
    std::optional<Location> best;
    double bestDepth = -std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        Corners const corners{vertices[triangles[t][0]], vertices[triangles[t][1]],
                              vertices[triangles[t][2]]};
        double const whole = twiceArea(corners[0], corners[1], corners[2]);
        double const tolerance = roundingError(corners);
        // The area is a divisor below, so zero, subnormal and non-finite ones are skipped. Past a
        // sharp tip, a point can be far away yet within tolerance of both edge lines; the box
        // excludes it.
        if (!std::isnormal(whole) || !isInBox(corners, point, tolerance))
            continue;

        Location location{t, {}};
        double depth = std::numeric_limits<double>::infinity(); // inward from the nearest edge
        for (int k = 0; k < 3; ++k) {
            Point2 const& from = corners[(k + 1) % 3];
            Point2 const& to = corners[(k + 2) % 3];
            // Both areas change sign with the orientation, so the quotient is positive inside
            // either way. For corners (0,0), (4,0), (0,2) and point (1,1), k = 0 gives 2/8 = 0.25.
            location.barycentric[k] = twiceArea(from, to, point) / whole;
            double const altitude = std::abs(whole) / std::hypot(to[0] - from[0], to[1] - from[1]);
            depth = std::min(depth, location.barycentric[k] * altitude);
        }
        // On equal depths the earlier triangle stays.
        if (depth >= -tolerance && depth > bestDepth) {
            best = location;
            bestDepth = depth;
        }
    }
    return best;
}

} // namespace qarn2::functions
