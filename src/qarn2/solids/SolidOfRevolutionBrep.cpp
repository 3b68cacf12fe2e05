/*
 * Builds the B-rep of a swept profile out of constants. `brep` evaluates the profile and the angle
 * without bindings, and `findSides` cuts the closed profile into smooth runs. A run becomes a
 * surface of revolution, followed by the arc of its first point if it has one, and both are named
 * by the run's number. When the sweep stops short of a full turn, `addCaps` closes the two ends,
 * after all the sides.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/LineSegmentCurve.hpp>
#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/features/RevolutionSurface.hpp>
#include <qarn2/features/SegmentCurve.hpp>
#include <qarn2/features/tessellation.hpp>
#include <qarn2/solids/SolidOfRevolution.hpp>

namespace qarn2::geom {
namespace {

namespace ids = qv::geometry::revolution;
using detail::indexedMessageString;
using detail::messageString;
using zq_math::comp_trace::traceable;

using ProfilePoint = Vector2_T<Numeric>;
using Profile = std::vector<ProfilePoint>;
using Cap = std::vector<Vector3_T<Traced>>;

/// A profile that bends by more than these 5° has an edge there.
constexpr double largestSmoothBend = zqf_get_pi() * (1.0 / 36);

// Places a profile point (r, z) in space: (2, 5) at a quarter turn lands on (0, 2, 5), within
// rounding.
Vector3_T<Numeric> turned(ProfilePoint const& point, double angle) {
    return {point.coord(0) * zqf_cos(angle), point.coord(0) * zqf_sin(angle), point.coord(1)};
}

/// The stretch of the profile that sweeps one side surface.
struct Side {
    unsigned long number;
    Profile points;
    bool hasCurve = true;
};

/// Cuts the profile at its bends, leaving out the segments on the axis.
std::vector<Side> findSides(Profile const& profile, double backAngle, double tolerance) {
    // The rectangle (0, 0), (1, 0), (1, 1), (0, 1) gives sides 1, 2 and 3, and its last segment,
    // on the axis, takes number 4. Started from (0, 1) instead, the axis segment comes first and
    // takes number 1, so the sides are 2, 3 and 4.
    std::vector<Side> sides;
    unsigned long number = 0;
    bool sideIsOpen = false;
    Vector3_T<Numeric> previousDirection;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        ProfilePoint const& from = profile[i];
        // The index wraps round to close the profile. The first point still always starts a new
        // side, as the last run is never joined to the first, however smooth the passage.
        ProfilePoint const& to = profile[(i + 1) % profile.size()];
        // Both ends must be on the axis. A segment with one end off it still sweeps a surface.
        if (from.coord(0) < tolerance && to.coord(0) < tolerance) {
            // A stretch along the axis uses up one number, although it sweeps nothing.
            if (sideIsOpen || i == 0)
                ++number;
            // Further segments of the same stretch then find no open side and use up no more
            // numbers.
            sideIsOpen = false;
            continue;
        }
        // Both ends are turned by the same angle, so the bend between two segments is the one they
        // have in the profile.
        auto const direction = turned(to, backAngle) - turned(from, backAngle);
        if (sideIsOpen && direction.isParallel(previousDirection, largestSmoothBend, false))
            sides.back().points.push_back(to);
        else
            sides.push_back({++number, {from, to}});
        // The bend is measured between neighbours and does not add up: ten bends of 4° in a row
        // stay one side, although the profile has turned by 40°.
        previousDirection = direction;
        sideIsOpen = true;
    }
    // This concerns just the run that is still open when the walk ends. An earlier run keeps its
    // curve even if it starts on the axis.
    if (sideIsOpen)
        sides.back().hasCurve = sides.back().points.front().coord(0) > tolerance;
    return sides;
}

/// The arc that the side's first point sweeps.
SegmentCurve buildSideCurve(Side const& side, double angle, int steps) {
    ProfilePoint const& start = side.points.front();
    std::vector<Vector3_T<Numeric>> points;
    double position = -(angle * 0.5);
    for (int step = 0; step <= steps; ++step) {
        // The first point lies at -angle/2 and the steps are added to it, so 90 steps over half a
        // turn give 91 points, 2° apart.
        if (step > 0)
            position += angle / steps;
        points.push_back(turned(start, position));
    }

    namespace circular = qv::geometry::curve::circular;
    SegmentCurve curve(Polyline(std::move(points), false),
                       indexedMessageString(ids::SideCurveName, side.number));
    // The centre of the arc: on the axis, at the height of the point that sweeps it.
    curve.setCanonicalPoint({0.0, 0.0, start.coord(1)}, messageString(circular::PointName));
    curve.setCanonicalDirection(Vector3_T<Traced>::K, messageString(circular::DirectionName));
    return curve;
}

Cap placeCap(Profile const& profile, double angle) {
    Cap cap;
    for (ProfilePoint const& point : profile)
        cap.push_back(traceable(turned(point, angle)));
    return cap;
}

// The last curve runs back to the first point, so a cap of 4 points gets 4 curves, the fourth from
// point 4 to point 1. The numbers follow the profile on both caps, although the front surface
// lists its points in reverse.
void addOutline(BRep& brep, Cap const& cap, char const* pointId, char const* curveId) {
    for (std::size_t i = 0; i < cap.size(); ++i) {
        brep.addPoint(BRepPoint(cap[i], indexedMessageString(pointId, i + 1)));
        brep.addCurve(
            LineSegmentCurve(cap[i], cap[(i + 1) % cap.size()], indexedMessageString(curveId, i + 1)));
    }
}

void addCaps(BRep& brep, Profile const& profile, double halfAngle) {
    Cap const front = placeCap(profile, halfAngle);
    Cap const back = placeCap(profile, -halfAngle);
    double const sine = zqf_sin(halfAngle);
    double const cosine = zqf_cos(halfAngle);
    // A counter-clockwise profile faces the way the back cap must, towards smaller angles, so the
    // front needs its points reversed to face outward. For half a turn both normals are (-1, 0,
    // 0).
    brep.addSurface(PolygonalSurface(Cap(front.rbegin(), front.rend()), Vector3_T<Traced>(-sine, cosine, 0.0),
                                     messageString(ids::FrontSurfaceName)));
    brep.addSurface(
        PolygonalSurface(back, Vector3_T<Traced>(-sine, -cosine, 0.0), messageString(ids::BackSurfaceName)));
    addOutline(brep, front, ids::FrontPointName, ids::FrontCurveName);
    addOutline(brep, back, ids::BackPointName, ids::BackCurveName);
}

} // namespace

std::shared_ptr<BRep> SolidOfRevolution::brep() const {
    std::vector<Vector2_T<Traced>> tracedProfile;
    getCrossSection_(crossSectionResolution_, tracedProfile);
    Profile const profile = numericize(tracedProfile, BindingSet());
    double const sweep = angle_.evaluate();
    double const halfSweep = 0.5 * sweep;
    int const steps = detail::numAngularSteps(stepsPerTurn, sweep);

    auto result = std::make_shared<BRep>();
    for (Side const& side : findSides(profile, -halfSweep, tolerance())) {
        result->addSurface(RevolutionSurface(traceable(side.points), sweep,
                                             indexedMessageString(ids::SideSurfaceName, side.number)));
        if (side.hasCurve)
            result->addCurve(buildSideCurve(side, sweep, steps));
    }
    // A full sweep may come without the flag, so the gap decides as well: at 2π it is 0, beyond 2π
    // it is negative, and neither adds caps.
    if (!fullRevolution_ && zqf_get_pi() - halfSweep > tolerance())
        addCaps(*result, profile, halfSweep);
    return result;
}

} // namespace qarn2::geom
