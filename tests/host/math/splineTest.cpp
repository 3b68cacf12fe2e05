/*
 * Checks the interpolating cubic spline, open and closed: its shape against a known curve, its
 * smoothness, its nearest point against a dense scan, and its refusal of bad input. The spatial
 * tests share one set of knots.
 */
#include <qarn2/host/math/InterpolatingCubicSpline.hpp>

#include <support/geometryChecks.hpp>

#include <random>

namespace {

using namespace math3d;
using namespace qarn2::test;
using PlanarSpline = qarn2::math::InterpolatingCubicSpline<Numeric, Vector2_T>;
using SpatialSpline = qarn2::math::InterpolatingCubicSpline<Numeric, Vector3_T>;

// A closed spline returns to the first knot by itself, so that knot is not repeated at the end.
std::vector<Vec3> const knot{{0, 0, 0}, {4, 0, 1}, {4.5, 0.5, 0}, {1, 3, -2}, {2, -2, 0}, {-3, 1, 1}};

TEST(CubicSpline, HasNaturalEndsWhenOpen) {
    // Through (-1, 0), (0, 1) and (1, 0) the natural spline is y = 1 - 3x²/2 + |x|³/2.
    auto const samples = PlanarSpline({{-1, 0}, {0, 1}, {1, 0}}, false).polyline(21);
    ASSERT_EQ(samples.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        // The knots are evenly spaced in x, so 21 samples advance by 0.1. At x = -0.5 the curve
        // has y = 1 - 0.375 + 0.0625 = 0.6875.
        double const x = (i - 10) / 10.0;
        EXPECT_TRUE(isNear(Vec3(samples[i]), {x, 1 - 1.5 * x * x + 0.5 * std::abs(x * x * x), 0}));
    }
}

TEST(CubicSpline, IsTwiceDifferentiableAllRoundWhenClosed) {
    // Halving the step divides the third differences by 8; at a jump in curvature it would be 4.
    auto const largestThirdDifference = [](int steps) {
        auto const p = SpatialSpline(knot, true).polyline(steps + 1);
        EXPECT_EQ(p.front(), knot.front());
        EXPECT_EQ(p.back(), knot.front());
        double largest = 0;
        // The last sample repeats the first, so indices wrap at steps instead of at the size of p.
        // The differences thus run across the seam where the curve closes.
        for (int i = 0; i < steps; ++i)
            largest = std::max(
                largest,
                (p[(i + 3) % steps] - p[i] + (p[(i + 1) % steps] - p[(i + 2) % steps]) * 3.0).norm());
        return largest;
    };
    EXPECT_NEAR(largestThirdDifference(2000) / largestThirdDifference(4000), 8, 0.01);
}

TEST(CubicSpline, FindsTheGlobalNearestPoint) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(-5, 5);
    for (bool const closed : {false, true}) {
        SpatialSpline const spline(knot, closed);
        auto const samples = spline.polyline(20'000);
        for (int i = 0; i < 50; ++i) {
            Vec3 const query = Vec3::generate([&](int) { return coordinate(random); });
            Vec3 closest;
            spline.closestPoint(query, closest);
            double scanned = HUGE_VAL;
            for (Vec3 const& sample : samples)
                scanned = std::min(scanned, (sample - query).norm());
            // A search caught in a merely local minimum would exceed the scan here, while the next
            // check catches a point that is nearer than the curve itself.
            EXPECT_LE((closest - query).norm(), scanned + 1e-12);
            EXPECT_GE((closest - query).norm(), scanned - 1e-5); // the scan misses the nearest point a little
        }
    }
}

TEST(CubicSpline, RefusesBadArguments) {
    // An open spline needs more than one knot and a closed one more than two. Neighbouring knots
    // must differ, which for a closed spline includes the last and the first.
    EXPECT_THROW(PlanarSpline({{0, 0}}, false), qarn2::HostError);
    EXPECT_THROW(PlanarSpline({{0, 0}, {1, 0}}, true), qarn2::HostError);
    EXPECT_THROW(PlanarSpline({{0, 0}, {1, 0}, {1, 0}}, false), qarn2::HostError);
    EXPECT_THROW(PlanarSpline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true), qarn2::HostError);
    EXPECT_THROW(PlanarSpline({{0, 0}, {std::nan(""), 0}}, false), qarn2::HostError);

    SpatialSpline spline(knot, false);
    // A refused scale must leave the spline as it was, which the comparison after these two calls
    // confirms.
    EXPECT_THROW(spline.scale(0), qarn2::HostError);
    EXPECT_THROW(spline.scale(HUGE_VAL), qarn2::HostError);
    EXPECT_TRUE(spline == SpatialSpline(knot, false));
    EXPECT_FALSE(spline == SpatialSpline(knot, true));
}

} // namespace
