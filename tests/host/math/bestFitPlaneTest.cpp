/*
 * Checks that bestFitPlane3D finds the plane of points at extreme sizes and positions, refuses
 * points that define no plane, and gives the least-squares plane for traced points too. Known
 * points are turned by one fixed rotation, and the normal found is compared with the turned axis.
 */
#include <qarn2/host/math/bestFitPlane3D.hpp>

#include <support/geometryChecks.hpp>

namespace {

using namespace math3d;
using namespace qarn2::test;
using qarn2::math::bestFitPlane3D;
using zq_math::comp_trace::TracedValue;

// Takes K to (10, -28, 4) / 30, so that the expected plane is aligned with no coordinate axis.
Quaternion_T<Numeric> const turn(1, 2, -3, 4);

// Needs unit vectors. It ignores which way a normal points, and resolves tiny angles that a cosine
// would round to 1.
double sineBetween(Vec3 const& a, Vec3 const& b) {
    return a.cross(b).norm();
}

TEST(BestFitPlane, DependsNeitherOnScaleNorOnPosition) {
    struct Case {
        double length, width, distance;
    };
    for (auto const [length, width, distance] :
         {Case{1e-9, 1e-9, 0}, {1e-150, 1e-150, 0}, {1e150, 1e150, 0}, {1, 1e-10, 0}, {1, 1, 1e6}})
        for (std::size_t const count : {3, 4}) {
            std::vector<Vec3> points{
                {0, 0, 0}, {length, 0, 0}, {0.4 * length, width, 0}, {length, 2 * width, 0}};
            // With a count of 3 the last point is dropped; all four lie in the plane z = 0 before
            // the turn.
            points.resize(count);
            for (Vec3& p : points)
                p = turn.rotate(p) + Vec3(1, 2, 3) * distance;
            Vec3 point, normal;
            ASSERT_TRUE(bestFitPlane3D(points, point, normal)) << length << ' ' << width;
            EXPECT_NEAR(normal.norm(), 1, 1e-15);
            // The rounding of the points themselves tilts the plane by this much.
            EXPECT_LT(sineBetween(normal, turn.rotate(Vec3::K)), 2e-15 * (length + distance) / width);
        }
}

TEST(BestFitPlane, FindsNoneForDegeneratePoints) {
    double const nan = std::nan("");
    Vec3 const step(0.1, 0.7, -0.3), far(1e6, 0.3, -77);
    // The points built from far are collinear only up to rounding, which near 1e6 comes in steps
    // of about 1e-10, and that noise must not pass for a plane.
    std::vector<Vec3> const cases[] = {
        {Vec3::I, Vec3::J},
        {step, step, step},
        {step, step * 3.0, step * 7.0},
        {far, far + step, far + step * 3.0, far - step * 7.0},
        {{}, Vec3::I, Vec3::J, {nan, 0, 0}},
        {{}, Vec3::I, {0, HUGE_VAL, 0}},
    };
    for (auto const& points : cases) {
        Vec3 point, normal;
        EXPECT_FALSE(bestFitPlane3D(points, point, normal)) << &points - cases;
    }
}

TEST(BestFitPlane, IsTheLeastSquaresPlaneUnderAnyBinding) {
    // The corners of a box: the best plane is normal to its shortest side, and holds no three of them.
    auto const height = TracedValue<double>::parameter("height");
    Quaternion_T<Traced> const tracedTurn(turn.scalar(), traceable(turn.vector()));
    std::vector<Vector3_T<Traced>> corners;
    // Bits 0, 1 and 2 of i choose the x, y and z of a corner.
    for (int i = 0; i < 8; ++i)
        corners.push_back(tracedTurn.rotate({i & 1 ? 3.0 : 0.0, i & 2 ? 2.0 : 0.0, height * (i >> 2)}));
    Vector3_T<Traced> point, normal;
    auto const found = bestFitPlane3D(corners, point, normal);

    // The box measures 3 by 2 by height, so the shortest side changes from K to J as the height
    // passes 2. One traced result must give both answers.
    for (auto const& [value, axis] :
         {std::pair(0.0, Vec3::K), {1.9, Vec3::K}, {2.1, Vec3::J}, {50.0, Vec3::J}}) {
        BindingSet bindings;
        bindings.bind("height", value);
        EXPECT_TRUE(found.evaluate(bindings));
        EXPECT_TRUE(isNear(point, turn.rotate({1.5, 1, value / 2}), bindings));
        EXPECT_LT(sineBetween(Vec3(normal, bindings), turn.rotate(axis)), 1e-13) << value;
    }
}

} // namespace
