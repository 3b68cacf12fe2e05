// What every curve and surface owes its B-rep: copying, comparing, moving and scaling.

#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;

/// Every class, and features that differ from their neighbours in one member only.
BRep distinctFeatures() {
    // Dimensions hang on the unbound parameter r, so features are compared without any value for
    // it. A test binds r when it needs numbers.
    auto const r = TracedValue<double>::parameter("r");
    BRep brep;
    brep.addCurve(LineSegmentCurve({}, {r, 1, 0}));
    // The same segment reversed, which has to count as another curve.
    brep.addCurve(LineSegmentCurve({r, 1, 0}, {}));
    brep.addCurve(CircularCurve(r));
    brep.addCurve(CircularCurve(r, u"named"));
    CircularCurve rim(r);
    // The length is r, as the circle has already, so the name is what sets this curve apart.
    rim.setCanonicalLength(r, u"another name");
    brep.addCurve(rim);
    for (bool const closed : {false, true}) {
        // The chain goes in twice, before and after its canonical point is set. The first entry
        // must be a copy, or the later change would reach it and make the two equal.
        SegmentCurve chain(Polyline(std::vector{Vec3::I, Vec3::J, Vec3::K}, closed), {});
        brep.addCurve(chain);
        chain.setCanonicalPoint({r, 0, 0}, {});
        brep.addCurve(chain);
        // The same points in two and in three dimensions give curves of different classes, which
        // must not be equal.
        brep.addCurve(InterpolatingSpline<Vector2_T>({{0, 0}, {1, 0}, {1, 1}}, closed).brep()->curve(0));
        brep.addCurve(
            InterpolatingSpline<Vector3_T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, closed).brep()->curve(0));
    }

    brep.addSurface(CircularSurface(r));
    // r * 1.0 has the value of r but is another expression, and the comparison has to tell the two
    // apart.
    brep.addSurface(CircularSurface(r * 1.0));
    brep.addSurface(AnnularCircularSurface(r, 0.1));
    brep.addSurface(AnnularCircularSurface(r, 0.2));
    // One cylinder added three times: as built, with its normal turned towards the axis, and then
    // moved as well.
    CylindricalSurface tube(r, 2.0);
    brep.addSurface(tube);
    tube.outwardNormalDir(CylindricalSurface::TowardAxis);
    brep.addSurface(tube);
    tube.transform(generalMotion());
    brep.addSurface(tube);
    brep.addSurface(EllipsoidalSurface(r));
    brep.addSurface(EllipsoidalSurface({r, r, 2}));
    brep.addSurface(PolygonalSurface());
    brep.addSurface(PolygonalSurface({{0, 0, 0}, {r, 0, 1}, {0, 2, r}}));
    std::vector<Vector2_T<Traced>> const profile{{0, 0}, {r, 1}, {1, 3}};
    brep.addSurface(RevolutionSurface(profile));
    // A full turn given explicitly is expected to differ from the angle left to its default.
    brep.addSurface(RevolutionSurface(profile, 2 * zqf_get_pi()));
    brep.addSurface(RevolutionSurface(profile, r));
    for (bool const smooth : {false, true}) {
        // Meshes hold plain numbers, so their polygons come from a surface that needs no binding.
        // Setting the canonical direction to an expression in r makes the second entry differ.
        MeshSurface mesh(PolygonalSurface().polygonSet({}, 0), smooth);
        brep.addSurface(mesh);
        mesh.setCanonicalDirection({0, r, 0}, {});
        brep.addSurface(mesh);
    }
    return brep;
}

// Lists curves first and then surfaces, so the same index names matching features in two B-reps
// built alike. The pointers refer into the B-rep and last no longer than it does.
std::vector<Feature const*> featuresOf(BRep const& brep) {
    std::vector<Feature const*> features;
    for (std::size_t i = 0; i < brep.numCurves(); ++i)
        features.push_back(&brep.curve(i));
    for (std::size_t i = 0; i < brep.numSurfaces(); ++i)
        features.push_back(&brep.surface(i));
    return features;
}

/// The vertices of all features, and their canonical points.
std::vector<Vec3> pointsOf(BRep const& brep, BindingSet const& bindings) {
    // Resolution 4 suits every class here: it lies within 3 to 1024 for circles and cylinders, 2
    // to 3600 for revolutions and 0 to 5 for ellipsoids.
    PolygonSet set = polygonsOf(brep, 4, bindings);
    // This runs before and after the motion, so moving and scaling must keep the facets wound
    // about their normals.
    EXPECT_TRUE(windsAboutNormals(set));
    for (std::size_t i = 0; i < brep.numCurves(); ++i) {
        set.addVertices(brep.curve(i).polyline(bindings, 4).vertices());
        // End points are expressions in r and need the bindings to become vertices.
        set.addVertices({{brep.curve(i).startPoint(), bindings}, {brep.curve(i).endPoint(), bindings}});
    }
    for (Feature const* feature : featuresOf(brep))
        set.addVertex({feature->canonicalPoint(), bindings});
    return set.vertices();
}

TEST(Features, EqualOnlyTheirTwins) {
    BRep const brep = distinctFeatures();
    BRep const twin = distinctFeatures();
    // Compares a copy with a B-rep built separately, so equality cannot rest on shared objects.
    EXPECT_TRUE(BRep(brep) == twin);
    auto const features = featuresOf(brep);
    auto const twins = featuresOf(twin);
    // Each feature meets each twin in both orders, so a pair that is equal in one direction only
    // is caught too.
    for (std::size_t i = 0; i < features.size(); ++i)
        for (std::size_t j = 0; j < twins.size(); ++j)
            EXPECT_EQ(*features[i] == *twins[j], i == j) << i << ' ' << j;
    // Comparing a surface with a curve has to give false rather than raise.
    EXPECT_FALSE(CircularSurface() == CircularCurve(1.0));
}

TEST(Features, MoveAndScaleAsTheirPointsDo) {
    BindingSet bindings;
    bindings.bind("r", 1.25);
    BRep const original = distinctFeatures();
    BRep changed = original;
    // The order matters: moving p by a turn R and a shift t and then scaling gives 2.5 * (R p +
    // t), as expected below. Scaling first would leave t at its own length.
    changed.transform(generalMotion());
    changed.scale(2.5);

    // The motion with its expressions evaluated, so that it can be applied to plain points.
    Transform3_T<Numeric> const motion(generalMotion(), {});
    auto const before = pointsOf(original, bindings);
    auto const after = pointsOf(changed, bindings);
    // Points are compared by index, which makes sense only while both lists have the same length
    // and order.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_TRUE(isNear(after[i], motion.xformPoint(before[i]) * 2.5)) << i;
    // Directions turn with the motion but take no factor 2.5, since scaling leaves them as they
    // are.
    for (std::size_t i = 0; i < featuresOf(original).size(); ++i)
        EXPECT_TRUE(isNear(featuresOf(changed)[i]->canonicalDirection(),
                           motion.xformDir({featuresOf(original)[i]->canonicalDirection(), bindings}),
                           bindings))
            << i;
}

// These three classes store coordinates as numbers, so a factor with an unbound parameter cannot
// be applied to them.
TEST(Features, OfNumbersRefuseAFactorThatIsNotAFinitePositiveConstant) {
    MeshSurface mesh(PolygonalSurface().polygonSet({}, 0), u"mesh");
    SegmentCurve chain(CircularCurve(1.0).polyline({}, 3), u"chain");
    InterpolatingSplineCurve<Vector2_T> spline(
        u"spline", InterpolatingSpline<Vector2_T>({{0, 0}, {1, 0}}, false).rawSpline());
    // The tuple holds copies taken before the first attempt, to compare with afterwards.
    auto const untouched = std::tuple(mesh, chain, spline);
    for (auto const& factor : {TracedValue<double>(0.0),
                               {-1.0},
                               {NAN},
                               {INFINITY},
                               {-INFINITY},
                               TracedValue<double>::parameter("s")}) {
        EXPECT_THROW(mesh.scale(factor), PolygonSet::BadParams);
        EXPECT_THROW(chain.scale(factor), Polyline::InvalidScaleFactor);
        EXPECT_THROW(spline.scale(factor), InterpolatingSplineCurve<Vector2_T>::InvalidScaleFactor);
    }
    // After six refused factors each object still equals its copy, so the factor has to be checked
    // before any coordinate is changed.
    EXPECT_TRUE(std::tuple(mesh, chain, spline) == untouched);
    EXPECT_EQ(mesh.name(), u"mesh");
}

} // namespace
