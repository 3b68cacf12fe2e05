/*
 * Evaluates curves to plain numbers and compares them with values worked out by hand or by finite
 * differences. The first two tests cover circles and segments, including moving, scaling and the
 * limits on resolution. The spline tests follow one spline from the geometry into the curve of its
 * B-rep, which shares it until the curve is scaled, and then try objects that hold no spline.
 */
#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;

TEST(Curves, TangentIsTheDerivativeOfThePoint) {
    CircularCurve circle(2.0);
    // The parameter counts whole turns, so 0.25 is a quarter turn and lands on the y axis at the
    // radius, 2.
    EXPECT_TRUE(isNear(circle.point(0.25), {0, 2, 0}));
    circle.transform(generalMotion());
    LineSegmentCurve const line({1, 2, 3}, {4, 6, 3});
    // The ends differ by (3, 4, 0), whose length is exactly 5.
    EXPECT_EQ(line.canonicalLength().evaluate(), 5);

    // Both classes go through the base pointer, so the same checks reach their overrides. Start
    // and end points are expressions and take empty bindings to become numbers.
    for (BRepCurve const* curve : std::initializer_list<BRepCurve const*>{&circle, &line}) {
        EXPECT_TRUE(isNear(curve->point(0), {curve->startPoint(), {}}));
        EXPECT_TRUE(isNear(curve->point(1), {curve->endPoint(), {}}));
        // A central difference over 2e-6. The parameter 1.3 lies beyond the end at 1, so the
        // formulas have to hold there too.
        Vec3 const difference((curve->point(1.3 + 1e-6) - curve->point(1.3 - 1e-6)) / 2e-6, {});
        EXPECT_TRUE(isNear(curve->tangent(1.3), difference, {}, 1e-8)); // the error of the difference
    }
}

TEST(CircularCurve, KeepsItsCanonicalLengthWhenScaled) {
    CircularCurve circle(2.0);
    circle.scale(3.0);
    // Scaling by 3 changes the points but not this length: it stays 2 while the radius becomes 6.
    EXPECT_EQ(circle.canonicalLength().evaluate(), 2);
    Polyline const line = circle.polyline({}, 1024);
    EXPECT_TRUE(line.isClosed());
    // Vertex 256 of 1024 is a quarter turn, hence (0, 6, 0).
    EXPECT_TRUE(isNear(line.vertex(256), {0, 6, 0}));
    // 2 and 1025 lie just outside the accepted resolutions; the call above has shown that 1024
    // still works.
    EXPECT_THROW(circle.polyline({}, 2), BRepCurve::InvalidResolution);
    EXPECT_THROW(circle.polyline({}, 1025), BRepCurve::InvalidResolution);
}

TEST(InterpolatingSpline, SharesItsSplineUntilACurveIsScaled) {
    std::vector<Vector2_T<Numeric>> const points{{0, 0}, {1, 0}, {1, 1}};
    InterpolatingSpline<Vector2_T> const spline(points, true);
    EXPECT_TRUE(spline == *spline.clone());
    // Equal points are not enough here: a clone equals its source, but a spline built anew from
    // the same points does not.
    EXPECT_TRUE(spline != InterpolatingSpline<Vector2_T>(points, true));

    auto const brep = spline.brep();
    ASSERT_EQ(brep->numPoints(), 3u);
    EXPECT_THROW(brep->curve(0).polyline({}, 2), BRepCurve::InvalidResolution);
    brep->scale(2.0);
    // The end point of the closed curve is still its last data point, (1, 1) scaled by 2, and not
    // its start.
    EXPECT_TRUE(isNear(brep->curve(0).endPoint(), {2, 2, 0}));
    EXPECT_TRUE(brep->curve(0).isClosed());
    // Scaling the curve must not write to the spline it shares, or the geometry would change with
    // its B-rep.
    EXPECT_EQ(spline.rawSpline()->dataPoints(), points);
}

TEST(InterpolatingSpline, ThrowsWithoutASpline) {
    EXPECT_THROW(InterpolatingSpline<Vector3_T>().brep(), Geometry::NotPolygonizable);
    using Curve = InterpolatingSplineCurve<Vector3_T>;
    EXPECT_THROW(Curve().startPoint(), Curve::MissingSpline);
    // 3 is a valid resolution, so that the missing spline is what raises the exception.
    EXPECT_THROW(Curve().polyline({}, 3), Curve::MissingSpline);
    EXPECT_THROW(Curve().closestPoint({}), Curve::MissingSpline);
    EXPECT_THROW(Curve().scale(2.0), Curve::MissingSpline);
}

} // namespace
