/*
 * Meshes surfaces and compares the result with geometry known in closed form. Each body is a
 * closed set of surfaces built from the parameter r, paired with its exact volume and moments; the
 * first test moves both by the same motion, binds r and lets the facets converge. The other tests
 * cover coarse revolutions, limits on resolution, the numbering of vertices and faces, and shapes
 * that are refused or have no area.
 */
#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using Distribution = LumpedDistribution<Traced>;
using Profile = std::vector<Vector2_T<Traced>>;

double const pi = zqf_get_pi();
// Stays unbound until a test binds "r", so one surface can be evaluated at several values. The
// resolution test relies on evaluation failing without a binding.
auto const r = TracedValue<double>::parameter("r");

// The surfaces and the exact distribution describe the same body in the same place, so whatever
// moves one has to move the other.
struct Body {
    char const* name;
    BRep brep;
    // Volume, first moments, second moments and products, all integrated over the volume about the
    // origin. The middle product is that of x and z.
    Distribution exact;
    int coarse, fine; ///< resolutions that halve the facets
};

/// Adds a flat surface at z = 1 facing up, and at z = -1 facing down.
void addCaps(BRep& brep, BRepSurface const& cap) {
    // The lower cap is turned over and not just shifted, because its normal has to point out of
    // the body.
    for (auto const& motion :
         {Transform3_T<Traced>({0, 0, 1}), Transform3_T<Traced>({0, 0, 1, 0}, {0, 0, -1})}) {
        // Both caps start from an unmoved clone; moving one shared surface would add the first
        // motion to the second.
        auto const placed = cap.clone();
        placed->transform(motion);
        brep.addSurface(*placed);
    }
}

Body cylinder() {
    BRep brep;
    brep.addSurface(CylindricalSurface(r, 2.0));
    addCaps(brep, CircularSurface(r));
    // The height is 2, from -1 to 1. The mean of z squared is 2 * 2 / 12 = 1/3 and that of x
    // squared is r * r / 4. First moments vanish about the centre.
    auto const volume = 2 * pi * r * r;
    return {"cylinder",
            brep,
            {volume, {}, Vector3_T<Traced>(r * r / 4, r * r / 4, 1.0 / 3) * volume, {}},
            64,
            128};
}

Body tube() {
    BRep brep;
    brep.addSurface(CylindricalSurface(r, 2.0));
    CylindricalSurface bore(r - 0.5, 2.0);
    // The wall of the bore bounds the material from within, so its outward normal points to the
    // axis.
    bore.outwardNormalDir(CylindricalSurface::TowardAxis);
    brep.addSurface(bore);
    // The second argument is the width of the ring and not its inner radius: with r = 1.3 the hole
    // has radius 0.8, like the bore.
    addCaps(brep, AnnularCircularSurface(r, 0.5));
    // The ring has area pi * (r * r - (r - 0.5) * (r - 0.5)) = pi * (r - 0.25), and the height is
    // 2.
    auto const volume = 2 * pi * (r - 0.25);
    auto const across = (r * r + (r - 0.5) * (r - 0.5)) / 4;
    return {"tube", brep, {volume, {}, Vector3_T<Traced>(across, across, 1.0 / 3) * volume, {}}, 64, 128};
}

Body ellipsoid() {
    Vector3_T<Traced> const radii(r, 2, 0.5);
    BRep brep;
    brep.addSurface(EllipsoidalSurface(radii));
    // The other two radii, 2 and 0.5, multiply to 1, which leaves r alone.
    auto const volume = 4 * pi / 3 * r;
    // Resolutions here are levels of subdivision, so one step more halves the facets; 5 is the
    // highest level accepted.
    return {"ellipsoid", brep, {volume, {}, radii * radii * volume / 5, {}}, 4, 5};
}

/// The half x > 0 of the cone with its base at z = 0 and its tip at z = 2.
Body halfCone() {
    BRep brep;
    // The half sweep runs from -y through +x to +y and leaves the cut at x = 0 open. The point at
    // r / 2 splits the base into two bands without changing the shape.
    brep.addSurface(RevolutionSurface(Profile{{0, 0}, {r / 2, 0}, {r, 0}, {0, 2}}, pi));
    // Closes the cut. The vertices run so that the normal is -x, away from the half that was
    // swept.
    brep.addSurface(PolygonalSurface({{0, r, 0}, {0, -r, 0}, {0, 0, 2}}));
    auto const volume = pi * r * r / 3;
    // Half discs of radius R have a first moment of 2/3 R^3, which over the height gives r^3 / 3,
    // and divided by the volume r / pi. The centroid lies at a quarter of the height 2, hence 0.5.
    Vector3_T<Traced> const centroid(r / pi, 0, 0.5), second(0.15 * r * r, 0.15 * r * r, 0.4);
    return {"half cone",
            brep,
            {volume, centroid * volume, second * volume, {0, r * r * r * 2 / 15, 0}},
            256,
            512};
}

TEST(Surfaces, EncloseBodiesThatConvergeToTheClosedForm) {
    BindingSet bindings;
    bindings.bind("r", 1.3);
    for (Body body : {cylinder(), tube(), ellipsoid(), halfCone()}) {
        SCOPED_TRACE(body.name);
        body.brep.transform(generalMotion());
        Distribution const exact = body.exact.transform(generalMotion());
        PolygonSet const fine = polygonsOf(body.brep, body.fine, bindings);
        EXPECT_TRUE(windsAboutNormals(fine));
        EXPECT_TRUE(isNear(fine.volumeDistribution(), exact, bindings, 1e-3)); // the facets' own error

        // The sign is kept, so the ratio below comes out positive only if both meshes err to the
        // same side.
        auto const error = [&](PolygonSet const& set) {
            return (set.volumeDistribution().measure() - exact.measure()).evaluate(bindings);
        };
        // The error goes with the square of the facet size, so halving the facets divides it by 4.
        EXPECT_NEAR(error(polygonsOf(body.brep, body.coarse, bindings)) / error(fine), 4, 0.02);
    }
}

TEST(RevolutionSurface, IntegratesToTheVolumeThatItsFacetsEnclose) {
    // Pyramids over regular polygons, however coarse.
    RevolutionSurface const cone(Profile{{0, 0}, {1, 0}, {0, 1}});
    for (int const resolution : {2, 3, 4, 5, 24, 3600}) {
        PolygonSet const pyramid = cone.polygonSet({}, resolution);
        // Counted from the mesh rather than taken from the resolution: each side brings one
        // triangle of the base and one of the slope.
        double const sides = pyramid.numFaces() / 2.0;
        // Area of a regular polygon in the unit circle. Four sides give 4 / 2 * sin(pi / 2) = 2
        // and, at height 1, a volume of 2/3.
        double const base = sides / 2 * std::sin(2 * pi / sides);
        EXPECT_NEAR(pyramid.volumeDistribution().measure().evaluate(), base / 3, 1e-14) << resolution;
        EXPECT_TRUE(windsAboutNormals(pyramid)) << resolution;
    }

    // An apex beyond the axis, or too near it to count, keeps its distance from it, so its faces lean. On the
    // ring itself, it leaves a face without area.
    for (double const apex : {-0.01, -0.5, 1e-15, -1.0})
        for (int const resolution : {3, 24, 180}) {
            PolygonSet const set =
                RevolutionSurface(Profile{{apex, 0}, {1, 0}, {apex, 1}}).polygonSet({}, resolution);
            // No closed form is used here; the integral is checked against a separate sum over the
            // same facets.
            EXPECT_NEAR(set.volumeDistribution().measure().evaluate(), enclosedVolume(set), 1e-14)
                << apex << " at " << resolution;
            EXPECT_TRUE(windsAboutNormals(set)) << apex << " at " << resolution;
        }
}

TEST(Surfaces, CheckTheResolutionBeforeEvaluating) {
    // With r unbound, a bad resolution must be reported as such before anything is evaluated,
    // while a valid one gets as far as the missing parameter. One value on each side of both
    // limits pins the range.
    auto const check = [](BRepSurface const& surface, int lowest, int highest) {
        for (int const resolution : {lowest - 1, highest + 1})
            EXPECT_THROW(surface.polygonSet({}, resolution), BRepSurface::InvalidResolution);
        for (int const resolution : {lowest, highest})
            EXPECT_THROW(surface.polygonSet({}, resolution), zq_math::comp_trace::UnboundParameter);
    };
    check(CircularSurface(r), 3, 1024);
    check(AnnularCircularSurface(r, 0.1), 3, 1024);
    check(CylindricalSurface(r, 1.0), 3, 1024);
    check(EllipsoidalSurface(r), 0, 5);
    check(RevolutionSurface(Profile{{r, 0}, {r, 1}}), 2, 3600);
}

TEST(Surfaces, NumberTheirVerticesAsCallersExpect) {
    using Face = PolygonSet::Face;
    // Vertices come in pairs, one pair for each step round the axis, so the last of four faces
    // joins pair 6, 7 back to pair 0, 1.
    EXPECT_EQ(CylindricalSurface().polygonSet({}, 4).face(3), (Face{6, 7, 1, 0}));

    PolygonSet const sphere = EllipsoidalSurface().polygonSet({}, 1);
    // One subdivision of an icosahedron: 12 corners and 30 midpoints of edges. Numbers from 12 on
    // are midpoints, so face 2 has corner 4 and two midpoints.
    EXPECT_EQ(sphere.numVertices(), 42u);
    EXPECT_EQ(sphere.face(2), (Face{4, 14, 13}));

    PolygonSet const ring = AnnularCircularSurface(1.0, 0.5).polygonSet({}, 3);
    // Three steps take four vertices on each circle, as the first is repeated to close it: 3
    // repeats 0, and 7 repeats 4.
    ASSERT_EQ(ring.numVertices(), 8u);
    EXPECT_EQ(ring.vertex(3), ring.vertex(0));
    EXPECT_EQ(ring.vertex(4), ring.vertex(7));

    PolygonSet const spindle =
        RevolutionSurface(Profile{{0, 0}, {2, 1}, {2, 2}, {0, 3}}, pi).polygonSet({}, 6);
    // Resolution counts steps in a full turn, so half a turn at 6 takes 3 steps and 4 vertices on
    // each ring. Two rings and two single points on the axis make 10.
    ASSERT_EQ(spindle.numVertices(), 10u);
    // The sweep is centred on the x axis: the first ring starts at -90 degrees with vertex 1, and
    // vertex 2 follows at -30 degrees with radius 2.
    EXPECT_TRUE(isNear(spindle.vertex(2), {std::sqrt(3), -1, 1}));
    EXPECT_EQ(spindle.face(0), (Face{1, 0, 2}));
    EXPECT_EQ(spindle.face(3), (Face{5, 1, 2, 6}));
    EXPECT_EQ(spindle.face(6), (Face{9, 5, 6}));
}

TEST(RevolutionSurface, RefusesWhatItCannotSweep) {
    Profile const wall{{1, 2}, {1, 6}};
    EXPECT_THROW(RevolutionSurface(), RevolutionSurface::InvalidGeometry);
    // The first edge of this profile lies on the axis and would sweep no area.
    EXPECT_THROW(RevolutionSurface(Profile{{0, 0}, {0, 1}, {1, 1}}).polygonSet({}, 8),
                 RevolutionSurface::InvalidGeometry);
    for (double const angle : {std::nan(""), HUGE_VAL, 1e12, -1e12})
        EXPECT_THROW(RevolutionSurface(wall, angle).polygonSet({}, 8), RevolutionSurface::InvalidGeometry);
    // The repeated point makes facets without area, for which no normal exists.
    EXPECT_THROW(RevolutionSurface(Profile{{1, 0}, {1, 0}}).polygonSet({}, 8), PolygonSet::UndefinedNormal);

    RevolutionSurface const unswept(wall, 0.0);
    // With a sweep of zero just the profile remains, its (x, z) pairs placed in the plane y = 0.
    EXPECT_EQ(unswept.polygonSet({}, 8).vertices(), (std::vector<Vec3>{{1, 0, 2}, {1, 0, 6}}));
    EXPECT_TRUE(isNear(unswept.canonicalPoint(), {0, 0, 4}));
    EXPECT_EQ(unswept.canonicalLength().evaluate(), 4);
}

TEST(PolygonalSurface, FindsItsCentroidAndNormalUnderAnyBinding) {
    // An L of three squares, which a negative r mirrors.
    PolygonalSurface const shape({{0, 0, 5}, {2 * r, 0, 5}, {2 * r, 1, 5}, {r, 1, 5}, {r, 2, 5}, {0, 2, 5}});
    for (double const value : {1.0, -3.0, 1e-9}) {
        BindingSet bindings;
        bindings.bind("r", value);
        // The squares have centres at 0.5, 1.5 and 0.5 along x, in units of r, so their mean is
        // 5/6. A negative r reverses the winding and with it the normal; at 1e-9 the tiny area
        // must still yield one.
        EXPECT_TRUE(isNear(shape.canonicalPoint(), {value * 5 / 6, 5.0 / 6, 5}, bindings));
        EXPECT_TRUE(isNear(shape.canonicalDirection(), value > 0 ? Vec3::K : -Vec3::K, bindings));
    }
}

TEST(PolygonalSurface, WithoutAreaHasNoNormal) {
    PolygonalSurface const line({{0, 0, 0}, {1, 1, 1}, {5, 5, 5}});
    // Without area to weigh by, the centroid is the mean of the vertices: (0 + 1 + 5) / 3 = 2.
    EXPECT_TRUE(isNear(line.canonicalPoint(), {2, 2, 2}));
    // Such a polygon can be built and placed, but meshing it raises; fewer than three points are
    // refused at construction.
    EXPECT_THROW(line.polygonSet({}, 0), PolygonSet::UndefinedNormal);
    EXPECT_THROW(PolygonalSurface(std::vector<Vector3_T<Traced>>(2)), PolygonalSurface::InvalidGeometry);
}

} // namespace
