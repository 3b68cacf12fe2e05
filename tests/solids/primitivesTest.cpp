/*
 * Checks the basic solids against values worked out by hand: mass properties, the order, place and
 * names of B-rep features, and the texts requested while a B-rep is built. Feature order matters
 * because callers address points, curves and surfaces by index. Two helpers carry much of this:
 * placeNamed turns a feature's name back into a position, and catalogueRequests puts a recording
 * catalogue in place while brep() runs.
 */
#include "featureLists.hpp"

#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>
#include <support/threads.hpp>

namespace qarn2::test {
namespace {

using namespace geom;

constexpr double pi = zqf_get_pi();

TEST(Primitives, HaveTheTextbookInertia) {
    struct Case {
        std::shared_ptr<SolidGeometry> solid;
        double volume;
        // The diagonal about the centre at unit density. For the 2 x 4 x 6 brick the x entry is 48
        // / 12 * (16 + 36) = 208, and for the cylinder of radius 2 and length 3 the z entry is 12
        // pi * 4 / 2 = 24 pi.
        Vec3 inertia;
        int graphicsResolution;
    };
    Vec3 const ones(1, 1, 1);
    for (auto const& [solid, volume, inertia, graphicsResolution] : std::vector<Case>{
             {std::make_shared<Brick>(), 1, ones / 6, 0},
             {std::make_shared<Brick>(Vector3_T<Traced>(2, 4, 6)), 48, {208, 160, 80}, 0},
             {std::make_shared<Sphere>(), 4 * pi / 3, ones * (8 * pi / 15), 2},
             {std::make_shared<Sphere>(2.0), 32 * pi / 3, ones * (256 * pi / 15), 2},
             {std::make_shared<Ellipsoid>(), 4 * pi / 3, ones * (8 * pi / 15), 2},
             {std::make_shared<Ellipsoid>(Vector3_T<Traced>(1, 2, 3)), 8 * pi, Vec3(20.8, 16, 8) * pi, 2},
             {std::make_shared<Cylinder>(), pi, {pi / 3, pi / 3, pi / 2}, 64},
             {std::make_shared<Cylinder>(2.0, 3.0), 12 * pi, Vec3(21, 21, 24) * pi, 64}}) {
        auto const distribution = solid->volumeDistribution();
        EXPECT_NEAR(distribution.measure().evaluate(), volume, 1e-12);
        EXPECT_TRUE(isNear(distribution.inertia(), inertia));
        EXPECT_EQ(solid->graphicsResolution(), graphicsResolution);
    }
}

/// The point that a name such as "+X -Y Edge" describes, with 0 for an axis that it does not mention.
Vec3 placeNamed(std::string const& name, Vec3 const& half) {
    Vec3 place;
    // A letter counts as an axis only straight after a sign, so the E of "Edge" is passed over.
    // With half = (1, 2, 3), "+X -Y Edge" gives (1, -2, 0). A sign must be followed by X, Y or Z,
    // or the axis index is out of range.
    for (std::size_t i = 1; i < name.size(); ++i)
        if (int const axis = name[i] - 'X'; name[i - 1] == '+' || name[i - 1] == '-')
            place.coord(axis, name[i - 1] == '+' ? half.coord(axis) : -half.coord(axis));
    return place;
}

TEST(Brick, FeaturesAreInOrderAndWhereTheirNamesSay) {
    Vec3 const half(1, 2, 3);
    auto const brep = Brick({2, 4, 6}).brep();
    ASSERT_EQ(brep->numPoints(), 8u);
    ASSERT_EQ(brep->numCurves(), 12u);
    ASSERT_EQ(brep->numSurfaces(), 6u);
    // Tests the place twice, against the index arithmetic below and against the feature's own
    // name, so that a wrong order and a wrong name both show up.
    auto const expectAt = [&](Feature const& feature, Vec3 const& place) {
        EXPECT_TRUE(isNear(feature.canonicalPoint(), place)) << narrow(feature.name());
        EXPECT_TRUE(isNear(placeNamed(narrow(feature.name()), half), place)) << narrow(feature.name());
    };
    auto const sign = [](int bit) { return bit ? -1.0 : 1.0; };

    // Bits 0, 1 and 2 of the index select the negative side in x, y and z: point 5 is at (-1, 2,
    // -3).
    for (int i = 0; i < 8; ++i)
        expectAt(brep->point(i), half * Vec3(sign(i & 1), sign(i & 2), sign(i & 4)));
    // Four edges run along each axis in turn, and roll shifts the components cyclically. Edge 5
    // has i / 4 = 1 and signs (0, -1, 1), which roll to (1, 0, -1): it runs along Y at (1, 0, -3).
    for (int i = 0; i < 12; ++i) {
        expectAt(brep->curve(i), half * Vec3(0, sign(i & 1), sign(i & 2)).roll(i / 4));
        EXPECT_TRUE(isNear(brep->curve(i).canonicalDirection(), Vec3::I.roll(i / 4)));
    }
    // Faces come in pairs, positive side first, so face 3 has normal (0, -1, 0) and centre (0, -2,
    // 0).
    for (int i = 0; i < 6; ++i) {
        Vec3 const normal = Vec3::I.roll(i / 2) * sign(i & 1);
        expectAt(brep->surface(i), half * normal);
        EXPECT_TRUE(isNear(brep->surface(i).canonicalDirection(), normal));
    }
}

TEST(Brick, OnlyItsNamesOutliveAChangeOfCatalogue) {
    // This must come before the catalogue is replaced, so that the brick's names are first fetched
    // from the built-in one. The sphere below shows that the replacement is in force.
    auto const before = Brick().brep();
    zqf::ScopedMessageCatalogue const catalogue([](auto const&, auto) { return u"other"; });
    EXPECT_TRUE(*Brick().brep() == *before);
    EXPECT_EQ(surfaceNames(*Sphere().brep()), Names{"other"});
}

TEST(Brick, ThreadsShareTheFirstBrep) {
    Brick const brick({TracedValue<double>::parameter("width"), 2, 3});
    std::array<std::shared_ptr<BRep>, 4> breps;
    // Each thread writes its own slot, so the array needs no lock. The B-reps are compared by
    // value, which does not demand that they be one object.
    runOnThreads(breps.size(), [&](int i) { breps[i] = brick.brep(); });
    for (auto const& brep : breps)
        EXPECT_TRUE(*brep == *brick.brep());
}

TEST(Cylinder, FeaturesAreInOrderAndReportTheLength) {
    auto const brep = Cylinder(2.0, 3.0).brep();
    ASSERT_EQ(surfaceNames(*brep), (Names{"Top Face", "Side Face", "Bottom Face"}));
    ASSERT_EQ(curveNames(*brep), (Names{"Top Edge", "Bottom Edge"}));
    EXPECT_EQ(brep->numPoints(), 0u);
    // The caps and their rims lie half the length from the centre, at z = 1.5 and -1.5, and their
    // directions point outward. Each of them reports the full length of 3.
    for (auto const& [feature, up] : std::vector<std::pair<Feature const*, double>>{
             {&brep->surface(0), 1}, {&brep->surface(2), -1}, {&brep->curve(0), 1}, {&brep->curve(1), -1}}) {
        EXPECT_TRUE(isNear(feature->canonicalPoint(), {0, 0, 1.5 * up}));
        EXPECT_TRUE(isNear(feature->canonicalDirection(), {0, 0, up}));
        EXPECT_EQ(feature->canonicalLength().evaluate(), 3);
        EXPECT_EQ(narrow(feature->canonicalLengthName()), "Length");
    }
    EXPECT_TRUE(isNear(brep->curve(1).startPoint(), {-2, 0, -1.5}));
}

TEST(Ellipsoid, HasInvisiblePointsAtTheEndsOfItsAxes) {
    Vec3 const radii(1, 2, 3);
    auto const brep = Ellipsoid(traceable(radii)).brep();
    ASSERT_EQ(brep->numPoints(), 6u);
    for (int i = 0; i < 6; ++i) {
        BRepPoint const& point = brep->point(i);
        // Points come in pairs along X, Y and Z with the positive end first: point 3 lies at (0,
        // -2, 0).
        Vec3 const outward = Vec3::I.roll(i / 2) * (i % 2 ? -1 : 1);
        EXPECT_FALSE(point.isVisible());
        EXPECT_TRUE(isNear(point.coords(), radii * outward));
        EXPECT_TRUE(isNear(point.coords(), placeNamed(narrow(point.name()), radii)));
        EXPECT_TRUE(isNear(point.canonicalDirection(), outward));
    }
}

/// What a B-rep asks of the catalogue, in turn: each identifier, with its number if it has one.
Names catalogueRequests(Geometry const& solid) {
    Names requests;
    // The caller has already constructed the solid, so texts requested by its constructor are not
    // recorded. The lambda writes to requests by reference, which is declared first and therefore
    // outlives the catalogue.
    zqf::ScopedMessageCatalogue const catalogue(
        [&](std::string const& id, std::optional<unsigned long> number) {
            requests.push_back(number ? id + ' ' + std::to_string(*number) : id);
            return std::u16string(u"name");
        });
    solid.brep();
    return requests;
}

TEST(Solids, AskTheCatalogueForEachTextInTurn) {
    namespace cylinder = qv::geometry::cylinder;
    // The texts are requested in another order than the faces are stored: the bottom face's name
    // comes before the side's, while the B-rep holds top, side, bottom.
    EXPECT_EQ(
        catalogueRequests(Cylinder()),
        (Names{cylinder::Length, cylinder::TopSurfaceName, cylinder::BottomSurfaceName,
               cylinder::SideSurfaceName, cylinder::TopCurveName, cylinder::BottomCurveName,
               qv::geometry::surface::circular::LengthName, qv::geometry::curve::circular::LengthName}));

    namespace ellipsoid = qv::geometry::ellipsoid;
    Names const pointNames{ellipsoid::PlusXPointName, ellipsoid::MinusXPointName,
                           ellipsoid::PlusYPointName, ellipsoid::MinusYPointName,
                           ellipsoid::PlusZPointName, ellipsoid::MinusZPointName};
    Names ellipsoidRequests{ellipsoid::SurfaceName};
    ellipsoidRequests.insert(ellipsoidRequests.end(), pointNames.begin(), pointNames.end());
    // The direction's name is requested once per point, after the six point names, which makes 13
    // requests in all.
    ellipsoidRequests.insert(ellipsoidRequests.end(), pointNames.size(), ellipsoid::DirectionName);
    EXPECT_EQ(catalogueRequests(Ellipsoid()), ellipsoidRequests);

    namespace extrusion = qv::geometry::extrusion;
    Names prismRequests{extrusion::TopSurfaceName};
    // Must join identifier and number just as catalogueRequests does, with one space.
    auto const numbered = [](char const* id, int k) { return std::string(id) + ' ' + std::to_string(k); };
    for (int k = 1; k <= 3; ++k)
        prismRequests.push_back(numbered(extrusion::SideSurfaceName, k));
    // The side faces are numbered in a run of their own, then five texts follow for each corner,
    // and the bottom face comes last: 1 + 3 + 15 + 1 = 20 requests for three sides.
    for (int k = 1; k <= 3; ++k)
        for (char const* id : {extrusion::TopCurveName, extrusion::BottomCurveName, extrusion::SideCurveName,
                               extrusion::TopPointName, extrusion::BottomPointName})
            prismRequests.push_back(numbered(id, k));
    prismRequests.push_back(extrusion::BottomSurfaceName);
    EXPECT_EQ(catalogueRequests(RegularPrism(3, 1.0, 1.0)), prismRequests);
}

TEST(SolidGeometry, FlatSolidHasNoHull) {
    ConvexHullGraph graph;
    // A brick without thickness is accepted, and asking for its hull leaves the graph empty
    // instead of throwing.
    Brick({1, 1, 0}).ConvexHull(graph);
    EXPECT_TRUE(graph.vertices.empty());
}

} // namespace
} // namespace qarn2::test
