/*
 * Tests the boundary representation and its features, the aligned box and the polyline. Most cases
 * build a small object, change it and compare coordinates that can be worked out by hand. The BRep
 * cases share one sample with a point, a curve and two disks, and look mainly at which features
 * are owned, shared or moved.
 */
#include <qarn2/core/AlignedBoundingBox.hpp>
#include <qarn2/features/CircularSurface.hpp>
#include <qarn2/features/LineSegmentCurve.hpp>

#include <support/geometryChecks.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using Vector = Vector3_T<Traced>;

BRep sample() {
    BRep brep;
    brep.addPoint(BRepPoint(Vector2_T<Traced>(1, 2), u"point"));
    brep.addCurve(LineSegmentCurve({}, {2, 0, 0}, u"edge"));
    brep.addSurface(CircularSurface(1.0, u"small"));
    // The call returns the number of surfaces after the addition, not the index of the new one.
    EXPECT_EQ(brep.addSurface(CircularSurface(2.0, u"large")), 2u);
    return brep;
}

TEST(BRep, CopiesOwnTheirFeatures) {
    BRep const original = sample();
    BRep copy = original;
    BRep assigned;
    assigned = original;
    for (BRep* const brep : {&copy, &assigned}) {
        // On the second pass this also shows that moving the first copy did not move the other.
        EXPECT_TRUE(*brep == original);
        brep->transform(Transform3_T<Traced>(Vector::K));
        brep->scale(3.0);
        // The shift comes before the scale: (1, 2, 0) goes to (1, 2, 1) and then to (3, 6, 3).
        EXPECT_TRUE(isNear(brep->point(0).coords(), {3, 6, 3}));
        EXPECT_TRUE(isNear(brep->curve(0).endPoint(), {6, 0, 3}));
        EXPECT_TRUE(isNear(brep->surface(1).canonicalPoint(), {0, 0, 3}));
    }
    EXPECT_TRUE(original == sample());
}

TEST(BRep, SharesOnlyListsThatItTakesOver) {
    auto const disk = std::make_shared<CircularSurface>();
    std::vector<std::shared_ptr<BRepSurface>> surfaces{disk};
    EXPECT_NE(&BRep(surfaces).surface(0), disk.get());
    EXPECT_NE(&BRep({}, {}, surfaces).surface(0), disk.get());
    // Must come last, since it empties the list that the two checks above read.
    EXPECT_EQ(&BRep({}, {}, std::move(surfaces)).surface(0), disk.get());
}

TEST(BRep, MovesByThePlacementOfItsOwnFeature) {
    BRep brep = sample();
    brep.transform(Transform3_T<Traced>(Vector::K));
    // The argument comes from a surface that the call itself moves. Read again after that surface
    // had moved, it would hold a shift of 2 and take the other disk to z = 3.
    brep.transform(dynamic_cast<CircularSurface const&>(brep.surface(0)).placement());
    EXPECT_TRUE(isNear(brep.surface(1).canonicalPoint(), {0, 0, 2}));
}

TEST(BRep, MatchesFeaturesByIndex) {
    BRep swapped = sample();
    swapped.surface(0, sample().surface(1));
    swapped.surface(1, sample().surface(0));
    EXPECT_FALSE(swapped == sample());

    EXPECT_FALSE(swapped.isTriangulated());
    swapped.clearSurfaces();
    EXPECT_TRUE(swapped.isTriangulated());
    EXPECT_EQ(swapped.numCurves(), 1u);
}

TEST(BRepPoint, MovesWithoutItsDirectionAndLength) {
    BRepPoint point(Vector::I, u"tip");
    point.setCanonicalDirection(Vector::J, u"normal");
    point.setCanonicalLength(5.0, u"reach");
    BRepPoint hidden = point;
    hidden.isVisible(false);
    EXPECT_FALSE(hidden == static_cast<Feature const&>(point));

    // This rotation turns x onto y, so the point goes from (1, 0, 0) to (0, 1, 0) and is then
    // scaled to (0, 2, 0). A direction that turned too would be (-1, 0, 0), and a scaled length
    // 10.
    point.transform({{1, 0, 0, 1}, {}});
    point.scale(2.0);
    EXPECT_TRUE(isNear(point.canonicalPoint(), {0, 2, 0}));
    EXPECT_TRUE(isNear(point.canonicalDirection(), Vec3::J));
    EXPECT_EQ(point.canonicalLength().evaluate(), 5);
}

TEST(AlignedBoundingBox, DecidesOnceItsParametersAreBound) {
    AlignedBoundingBox const box(Vector(TracedValue<double>::parameter("width"), 4, 6));
    AlignedBoundingBox const other({1, -3, 0}, {2, 0, 1});
    // The box reaches from -width / 2 to width / 2, and both the point and the other box start at
    // x = 1. A width of 2 therefore only touches them, which counts as inside and as overlap.
    for (double const width : {1.9, 2.0, 5.0}) {
        BindingSet bindings;
        bindings.bind("width", width);
        EXPECT_EQ(box.contains(Vector(1, 2, -3)).evaluate(bindings), width >= 2);
        EXPECT_EQ(box.overlaps(other).evaluate(bindings), width >= 2);
        EXPECT_EQ(other.overlaps(box).evaluate(bindings), width >= 2);
        // False for every width, as the other box reaches down to y = -3 and this one only to -2.
        EXPECT_FALSE(box.contains(other).evaluate(bindings));
        EXPECT_TRUE((box + other).contains(other).evaluate(bindings));
        EXPECT_TRUE(isNear((box + other).minCorner(), {-width / 2, -3, -3}, bindings));
        EXPECT_TRUE(isNear((box + other).maxCorner(), {std::max(width / 2, 2.0), 2, 3}, bindings));
        EXPECT_DOUBLE_EQ(box.diagonalLength().evaluate(bindings), std::sqrt(width * width + 52));
    }
}

TEST(Polyline, ChecksBeforeItChanges) {
    Polyline line(std::vector<Vector2_T<Numeric>>{{1, 2}, {3, 4}}, true);
    EXPECT_THROW(line.vertex(2), Polyline::BadIndex);
    EXPECT_THROW(line.vertex(2, {}), Polyline::BadIndex);
    EXPECT_THROW(line.scale(0.0), Polyline::InvalidScaleFactor);
    EXPECT_THROW(line.scale(std::nan("")), Polyline::InvalidScaleFactor);
    EXPECT_THROW(line.scale(INFINITY), Polyline::InvalidScaleFactor);
    EXPECT_THROW(line.scale(Vec3(1, -1, 1)), Polyline::InvalidScaleFactor);
    // The first scale that is accepted. The comparison below would also show any trace of the
    // refused ones.
    line.scale(Vec3(2, 1, 1));
    EXPECT_TRUE(line == Polyline(std::vector<Vec3>{{2, 2, 0}, {6, 4, 0}}, true));
    EXPECT_STREQ(Polyline::BadIndex().what(), "qv BadIndex");
}

} // namespace
