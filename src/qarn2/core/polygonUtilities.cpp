/*
 * Finds the plane, orientation and centroid of polygons, and generates and repacks planar loops.
 * Both polygon functions fit a plane, project the points into a frame on it and sum over the
 * edges; the sign of the summed area then turns the fitted normal to suit the order of the points.
 */
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/host/math/bestFitPlane3D.hpp>

namespace qarn2::geom::detail {
namespace {

/// Right-handed coordinates in a plane.
template <class Tag>
struct PlaneFrame {
    PlaneFrame(Vector3_T<Tag> const& point, Vector3_T<Tag> const& normal) : origin(point) {
        Vector3_T<Tag> unitNormal;
        normal.compOrthogonalBasis(e1, e2, unitNormal);
    }

    Vector2_T<Tag> project(Vector3_T<Tag> const& point) const {
        Vector3_T<Tag> const offset = point - origin;
        return {offset.dot(e1), offset.dot(e2)};
    }

    /// Calls `visit` with the projected ends of each edge, the closing one first.
    template <class Visitor>
    void forEachEdge(std::vector<Vector3_T<Tag>> const& points, Visitor const& visit) const {
        // Starting from the last point supplies the closing edge without index arithmetic. It
        // needs a non-empty list, which both callers ensure by refusing fewer than three points.
        Vector2_T<Tag> from = project(points.back());
        for (Vector3_T<Tag> const& point : points) {
            Vector2_T<Tag> const to = project(point);
            visit(from, to);
            from = to;
        }
    }

    Vector3_T<Tag> origin, e1, e2;
};

} // namespace

bool polygonNormal(std::vector<Vector3_T<Numeric>> const& points, Vector3_T<Numeric>& normal) {
    Vector3_T<Numeric> origin;
    if (points.size() < 3 || !math::bestFitPlane3D(points, origin, normal))
        return false;

    double twiceArea = 0;
    PlaneFrame<Numeric>(origin, normal).forEachEdge(points, [&](auto const& a, auto const& b) {
        // The cross products add up to twice the signed area: the unit square, counter-clockwise
        // from the origin, gives 0 + 0 + 1 + 1 = 2.
        twiceArea += a.cross(b);
    });
    if (twiceArea < 0)
        normal = -normal;
    // A NaN area differs from zero, so only the finiteness test stops it.
    return twiceArea != 0 && std::isfinite(twiceArea);
}

TracedValue<bool> polygonCentroidAndNormal(std::vector<Vector3_T<Traced>> const& points,
                                           Vector3_T<Traced>& centroid, Vector3_T<Traced>& normal) {
    Vector3_T<Traced> origin;
    if (points.size() < 3 || math::bestFitPlane3D(points, origin, normal).equalConstant(false))
        return false;

    PlaneFrame<Traced> const frame(origin, normal);
    TracedValue<double> area, momentX, momentY;
    frame.forEachEdge(points, [&](auto const& a, auto const& b) {
        auto const xa = a.coord(0), ya = a.coord(1), xb = b.coord(0), yb = b.coord(1);
        area += a.cross(b);
        // The first moment as a boundary integral. For the unit square, only the edge at x = 1
        // contributes, 1 * (1 + 1 + 1) = 3; divided by 6 and by the area 1, that puts the centroid
        // at x = 0.5.
        momentX += (yb - ya) * (xa * xa + xa * xb + xb * xb);
        momentY -= (xb - xa) * (ya * ya + ya * yb + yb * yb);
    });
    momentX /= 6.0;
    momentY /= 6.0;
    area /= 2.0;
    if (area.equalConstant(0.0))
        return false;

    // The sign may depend on the parameters, so it is selected by a traced expression and not by a
    // branch.
    normal *= ternary(area < 0.0, -1.0, 1.0);
    // Clockwise points negate moments and area alike, so the quotients need no correction. The
    // frame keeps its own axes, which the flip of the normal leaves alone.
    centroid = origin + frame.e1 * (momentX / area) + frame.e2 * (momentY / area);
    return true;
}

std::vector<Vector2_T<Numeric>> circlePoints(std::size_t count, double radius) {
    std::vector<Vector2_T<Numeric>> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Four points lie at 0, 90, 180 and 270 degrees; the start is not repeated. With a count
        // of zero the loop never reaches the division.
        double const angle = static_cast<double>(i) * (2 * zqf_get_pi() / static_cast<double>(count));
        points.emplace_back(radius * zqf_cos(angle), radius * zqf_sin(angle));
    }
    return points;
}

std::vector<double> loopToColumnMajor(std::vector<Vector2_T<Numeric>> const& loop) {
    std::vector<double> values;
    values.reserve(2 * loop.size());
    // The axis is the outer loop, so (1, 2), (3, 4) becomes 1, 3, 2, 4.
    for (int const axis : {0, 1})
        for (auto const& point : loop)
            values.push_back(point.coord(axis));
    return values;
}

} // namespace qarn2::geom::detail
