/*
 * Runs the mesh generator's flat entry points and checks the record that they fill. A test builds
 * a triangulated shape, describes the call as a `MeshRequest` or passes the arguments directly,
 * and compares whole records through `fieldsOf`, so that a change to an unexpected field shows as
 * well. Calls that must be refused start from a record full of -1 and must leave it so. Other
 * tests cover the sizes reported back, arguments that are NaN or infinite, an unbound placement
 * and one B-rep shared by threads.
 */
#include "meshingInputs.hpp"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <support/meshResults.hpp>
#include <support/threads.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using testing::ElementsAre;

double const notANumber = std::numeric_limits<double>::quiet_NaN();

// Ties references to the record's fields, so that one `==` compares two records exactly. The tuple
// refers into `r` and must not outlive it. A NaN in a field makes the comparison false, even of a
// record with itself.
auto fieldsOf(BrepMeshResult const& r) {
    return std::tie(r.numNodes, r.numElements, r.activeHmax, r.activeHmin, r.sizeRatio, r.nodes, r.elements,
                    r.elementQuality, r.trackedFaceNodes, r.hardPointNodes, r.graphicsNodes,
                    r.graphicsNormals);
}

// A record with something in each field, so that a call that appends, one that replaces and one
// that leaves a field alone give three different results.
BrepMeshResult const usedRecord{-1, -1, -1, -1, -1, {-1}, {-1}, {-1}, {{-1}}, {-1}, {-1}, {-1}};

MeshRequest coarse(bool volumeMesh, std::vector<int> const& trackedFaces = {},
                   std::vector<double> const& hardPoints = {}) {
    MeshRequest request{volumeMesh, true, trackedFaces, hardPoints};
    request.hmax = 0.4;
    return request;
}

void expectRefused(char const* what, BRep const& brep, MeshRequest const& request) {
    BrepMeshResult result = usedRecord;
    EXPECT_FALSE(generateMesh(brep, request, result)) << what;
    EXPECT_TRUE(fieldsOf(result) == fieldsOf(usedRecord)) << what;
}

TEST(GenerateBrepMesh, IsExportedUnderItsPlainName) {
    // The lookup by name succeeds only if the function is exported from the running process
    // without C++ name mangling. Comparing addresses shows that the name leads to this very
    // function.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "generateBrepMesh"), reinterpret_cast<void*>(&::generateBrepMesh));
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "testHardPoint"), reinterpret_cast<void*>(&::testHardPoint));
}

TEST(GenerateBrepMesh, AppendsToTheRecordAndReplacesOnlyQualitiesAndTrackedNodes) {
    auto const brick = triangulated(Brick());
    MeshRequest request = coarse(true, {3, 1}, {1, 1, 1});
    BrepMeshResult expected, result = usedRecord;
    ASSERT_TRUE(generateMesh(*brick, request, expected) && generateMesh(*brick, request, result));
    // One call filled an empty record, the other a used one. With the old -1 put in front of these
    // five lists, the first must equal the second. The counts, sizes, qualities and tracked nodes
    // get no -1, because a call replaces them. The node numbers in `elements` are equal too, so
    // they do not depend on what the record held before.
    for (auto* const list : {&expected.nodes, &expected.elements, &expected.hardPointNodes,
                             &expected.graphicsNodes, &expected.graphicsNormals})
        list->insert(list->begin(), -1);
    EXPECT_TRUE(fieldsOf(result) == fieldsOf(expected));

    request = coarse(true);
    request.graphics = false;
    result = usedRecord;
    ASSERT_TRUE(generateMesh(*brick, request, result));
    EXPECT_THAT(result.trackedFaceNodes, ElementsAre(ElementsAre(-1)));
    EXPECT_THAT(result.graphicsNodes, ElementsAre(-1));
    EXPECT_THAT(result.graphicsNormals, ElementsAre(-1));
}

TEST(GenerateBrepMesh, HardPointsMayBeAListOfTheRecord) {
    auto const plane = triangulated(Plane());
    for (auto const list : {&BrepMeshResult::nodes, &BrepMeshResult::hardPointNodes}) {
        BrepMeshResult expected, result;
        // Both records start with the same three numbers, but only the second call is given its
        // hard points from inside the record that it fills. Were they still read from there after
        // the list has grown, the storage could have moved or more points appeared, and the
        // records would differ.
        expected.*list = result.*list = {0.5, 0.5, 0};
        ASSERT_TRUE(generateBrepMesh(*plane, {}, {0.5, 0.5, 0}, false, true, false, &expected, 0, 0.5, 0, 0));
        ASSERT_TRUE(generateBrepMesh(*plane, {}, result.*list, false, true, false, &result, 0, 0.5, 0, 0));
        EXPECT_TRUE(fieldsOf(result) == fieldsOf(expected));
    }
}

TEST(GenerateBrepMesh, ReportsTheSizesInForce) {
    auto const brick = triangulated(Brick({1, 4, 8}));
    BrepMeshResult r;
    // The brick's diagonal is sqrt(1 + 16 + 64) = 9. Neither -1 nor 0 is a size, so 4% and 2% of
    // the diagonal are chosen. The ratio is a thirty-second of the argument after the record: 2
    // gives 0.0625, and 4 below gives 0.125.
    ASSERT_TRUE(generateBrepMesh(*brick, {}, {}, false, true, false, &r, 2, -1, 0, notANumber));
    EXPECT_THAT((std::array{r.activeHmax, r.activeHmin, r.sizeRatio}),
                ElementsAre(0.04 * 9, 0.02 * 9, 0.0625));
    // For tetrahedra the minimum is reported equal to the maximum, so the 0.5 passed comes back as
    // 1.5. The triangles below get their 0.25 back.
    ASSERT_TRUE(generateBrepMesh(*brick, {}, {}, true, true, false, &r, 4, 1.5, 0.5, 0.3));
    EXPECT_THAT((std::array{r.activeHmax, r.activeHmin, r.sizeRatio}), ElementsAre(1.5, 1.5, 0.125));
    ASSERT_TRUE(generateBrepMesh(*triangulated(Plane()), {}, {}, false, true, false, &r, 0, 0.5, 0.25, 0));
    EXPECT_THAT((std::array{r.activeHmax, r.activeHmin, r.sizeRatio}), ElementsAre(0.5, 0.25, 0));
}

// NaN and -inf leave a size to be chosen, and +inf is passed on like any size: it gives the mesh of a size
// beyond any that the shape asks for, of a minimum as large as the maximum, or of the steepest gradation.
TEST(GenerateBrepMesh, TakesArgumentsThatAreNotFiniteAsItSays) {
    double const infinite = std::numeric_limits<double>::infinity();
    struct Case {
        char const* name;
        double MeshRequest::*argument;
        double value;
        double same; ///< the value that gives the same mesh; NaN for the maximum size chosen
    };
    // A last column of 0 means that the argument is as good as absent: the loop then compares with
    // `chosen` and does not mesh a second time.
    Case const cases[] = {
        {"param NaN", &MeshRequest::param, notANumber, 0},
        {"param +inf", &MeshRequest::param, infinite, 0},
        {"param -inf", &MeshRequest::param, -infinite, 0},
        {"hmax NaN", &MeshRequest::hmax, notANumber, 0},
        {"hmax +inf", &MeshRequest::hmax, infinite, 1e300},
        {"hmax -inf", &MeshRequest::hmax, -infinite, 0},
        {"hmin NaN", &MeshRequest::hmin, notANumber, 0},
        {"hmin +inf", &MeshRequest::hmin, infinite, notANumber},
        {"hmin -inf", &MeshRequest::hmin, -infinite, 0},
        {"hgrad NaN", &MeshRequest::hgrad, notANumber, 0},
        {"hgrad +inf", &MeshRequest::hgrad, infinite, 1},
        {"hgrad -inf", &MeshRequest::hgrad, -infinite, 0},
    };
    auto const rod = triangulated(Cylinder(0.05, 0.3)); // each of the three sizes changes its mesh
    for (bool const volume : {false, true}) {
        BrepMeshResult chosen;
        ASSERT_TRUE(generateMesh(*rod, {volume}, chosen));
        for (auto const& [name, argument, value, same] : cases) {
            SCOPED_TRACE(testing::Message() << (volume ? "tetrahedra, " : "triangles, ") << name);
            MeshRequest request{volume}, sameRequest{volume};
            request.*argument = value;
            // The maximum size is known only once `chosen` has been made, so the table marks it
            // with NaN and it is filled in at this point.
            sameRequest.*argument = std::isnan(same) ? chosen.activeHmax : same;
            BrepMeshResult result, expected = chosen;
            ASSERT_TRUE(generateMesh(*rod, request, result));
            if (same != 0) {
                expected = {};
                ASSERT_TRUE(generateMesh(*rod, sameRequest, expected));
            }
            EXPECT_EQ(meshResultFault(*rod, request, result, 0.05), "");
            EXPECT_TRUE(result.nodes == expected.nodes && result.elements == expected.elements);
            // A size passed on comes back as it was; for tetrahedra both are the size aimed at.
            bool const isInfiniteHmax = argument == &MeshRequest::hmax && value == infinite,
                       isInfiniteHmin = argument == &MeshRequest::hmin && value == infinite && !volume;
            EXPECT_EQ(result.activeHmax, isInfiniteHmax ? infinite : expected.activeHmax);
            EXPECT_EQ(result.activeHmin,
                      isInfiniteHmin || (isInfiniteHmax && volume) ? infinite : expected.activeHmin);
            if (argument == &MeshRequest::param) {
                EXPECT_TRUE(std::isnan(value) ? std::isnan(result.sizeRatio) : result.sizeRatio == value);
            }
        }
    }

    // Without a bound on the size, a brick keeps only its corners.
    for (bool const volume : {false, true}) {
        MeshRequest unbounded{volume};
        unbounded.hmax = infinite;
        BrepMeshResult result;
        ASSERT_TRUE(generateMesh(*triangulated(Brick()), unbounded, result));
        EXPECT_EQ(result.numNodes, 8) << volume;
    }
}

TEST(GenerateBrepMesh, AGradationTooSmallForSizesToReachAnywhereActsAsASmallOne) {
    // Below about 1e-308 the distance over which a size grows to the maximum is not finite. Sizes grow by
    // less than rounding, as they do at 1e-300.
    auto const disk = triangulated(Cylinder(1.0, 0.2));
    BrepMeshResult tiny, small;
    // To grow from 0.02 to 0.5 at 1e-310 per unit of length takes a distance of 4.8e309, beyond
    // the largest double of about 1.8e308. At 1e-300 it takes 4.8e299, which is still finite.
    ASSERT_TRUE(generateBrepMesh(*disk, {}, {}, false, true, false, &tiny, 0, 0.5, 0.02, 1e-310));
    ASSERT_TRUE(generateBrepMesh(*disk, {}, {}, false, true, false, &small, 0, 0.5, 0.02, 1e-300));
    EXPECT_EQ(tiny.nodes, small.nodes);
    EXPECT_EQ(tiny.elements, small.elements);
}

TEST(GenerateBrepMesh, RefusesWithTheRecordUntouched) {
    auto const brick = triangulated(Brick());
    PolygonSet quadrilaterals(strip(0, 1).vertices(), {{0, 1, 2, 3}});
    quadrilaterals.merge(PolygonSet(strip(1, 2).vertices(), {{0, 1, 2, 3}}));
    PolygonSet const missingVertex(strip(0, 1).vertices(), std::vector<Vec3>(), {{0, 1, 2}, {0, 2, 4}});
    // So far away that the rounding that merging must allow for, 16 units in the last place, is 0.36: more
    // than the 0.15 between its vertices.
    auto const distantSphere = triangulated(Sphere(1.0));
    distantSphere->transform(Transform3_T<Traced>({1e14, 0, 0}));

    for (bool const volume : {false, true}) {
        SCOPED_TRACE(volume ? "volume" : "surface");
        expectRefused("no surfaces", BRep(), coarse(volume));
        expectRefused("no triangles", meshBrep({PolygonSet()}), coarse(volume));
        expectRefused("not triangulated", *Brick().brep(), coarse(volume));
        expectRefused("quadrilaterals", meshBrep({quadrilaterals}), coarse(volume));
        expectRefused("a missing vertex", meshBrep({missingVertex, strip(1, 2)}), coarse(volume));
        expectRefused("deformed by merging", *distantSphere, coarse(volume));
        expectRefused("thinned by merging", *triangulated(Cylinder(2e-6, 1e-3)), coarse(volume));
        expectRefused("flattened by merging", *triangulated(Brick({1, 1, 1e-6})), coarse(volume));
        // A brick's faces are numbered 0 to 5, so 6 is the first number out of range. The valid 0
        // before it shows that one bad entry refuses the whole call.
        expectRefused("a face too many", *brick, coarse(volume, {0, 6}));
        expectRefused("a negative face", *brick, coarse(volume, {-1}));
        expectRefused("half a hard point", *brick, coarse(volume, {}, {0, 0, 0, 1}));
        expectRefused("a hard point that is not finite", *brick, coarse(volume, {}, {0, notANumber, 0}));
        EXPECT_FALSE(generateBrepMesh(*brick, {}, {}, volume, true, false, nullptr, 0, 0, 0, 0));
        // Declared after the other cases because it lasts until the end of the loop's body: any
        // earlier, the interrupt and not the input could explain their refusals.
        PendingInterrupt const interrupt;
        expectRefused("interrupted", *brick, {volume});
    }

    MeshRequest billions;
    // Cubes of this size number 1e9 in each unit of volume, and a cube takes at least five
    // tetrahedra. That makes 5e9, more than 32 bits can count.
    billions.hmax = 1e-3;
    expectRefused("more tetrahedra than can be numbered", *brick, billions);
}

TEST(GenerateBrepMesh, APlacementMustBeBound) {
    auto const brick = triangulated(Brick());
    brick->transform(Transform3_T<Traced>({TracedValue<double>::parameter("x"), 0.0, 0.0}));
    BrepMeshResult result = usedRecord;
    EXPECT_THROW(generateMesh(*brick, coarse(true), result), qarn2::Exception);
    EXPECT_TRUE(fieldsOf(result) == fieldsOf(usedRecord));
}

TEST(GenerateBrepMesh, ThreadsShareOneBrep) {
    auto const brick = triangulated(Brick());
    std::vector<BrepMeshResult> results(3);
    // Each thread writes to its own element of a vector sized beforehand, so the B-rep is all that
    // they share. The returned flags are dropped: a failed call shows below as a record without
    // elements or unlike the first.
    runOnThreads(3, [&](int i) { generateMesh(*brick, coarse(true, {0}, {1, 1, 1}), results[i]); });
    EXPECT_GT(results[0].numElements, 0);
    for (auto const& result : results)
        EXPECT_TRUE(fieldsOf(result) == fieldsOf(results[0]));
}

} // namespace
