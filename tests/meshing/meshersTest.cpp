/*
 * Runs the surface and the volume mesher on small shapes whose sizes, areas and node counts can be
 * worked out by hand. Some tests call generateMesh and look at the finished mesh; others call the
 * stages it is made of: setting up facets from the surfaces, merging their nodes, remeshing, and
 * remeshing again with smaller elements. The stages hand on positions, triangles and a tolerance
 * or size through reference arguments, so a test has to call them in that order. The mesher keeps
 * its active sizes after a failed run, and several tests read them to tell whether it tried again.
 */
#include "meshingInputs.hpp"

#include <gmock/gmock.h>
#include <support/meshMeasures.hpp>
#include <support/meshResults.hpp>
#include <sys/resource.h>

#include <fstream>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// Tests compare the result with ==, without a tolerance, so two meshes count as equal only if
// their numbers agree to the last bit and come in the same order.
std::vector<double> numbersOf(MBMesh const& mesh) {
    std::vector<double> numbers;
    mesh.nodeAccessor()->toVector(numbers);
    mesh.elementAccessor(0)->toVector(numbers);
    return numbers;
}

// The id is a vertex number of the input, which the map turns into a node number of the mesh. An
// id that the mesh lost makes at() throw, which fails the test.
Vec3 hardPointIn(MBMesh const& mesh, std::size_t id) {
    return mesh.nodeAccessor()->nodePosition(mesh.getAssociativity()->getHardPointNodeMap().at(id));
}

/// The unit square, with vertex 4 inside it.
BRep squareWithInnerVertex() {
    // The four triangles fan out around vertex 4 and run counterclockwise seen from above, so
    // their normals point to +z. As the bottom of the cube below they therefore face inward.
    return meshBrep({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.3, 0.4, 0}},
                      {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}}});
}

/// The unit cube, facing inward, whose bottom is that square. The top is surface 1, which may be raised off
/// the sides.
BRep cubeWithInnerVertex(double top = 1) {
    BRep cube = squareWithInnerVertex();
    // These become surfaces 1 to 5, after the bottom, which is surface 0. Each brings its own four
    // corners, so neighbouring faces share no nodes until merging joins them. The order of the
    // corners turns each normal inward: the top's first three give one along -z.
    for (std::vector<Vec3> const& corners : std::vector<std::vector<Vec3>>{
             {{0, 0, top}, {0, 1, top}, {1, 1, top}, {1, 0, top}},
             {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}},
             {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
             {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}},
             {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}},
         })
        cube.addSurface(MeshSurface(PolygonSet(corners, {{0, 1, 2}, {0, 2, 3}})));
    return cube;
}

// next_permutation stops once it is back at the sorted order, so starting there visits each
// distinct arrangement once: six for 3, 5, 7 and three for 2, 5, 5.
TEST(Meshers, SortThreeKeepsEqualValues) {
    BrepSurfaceMesher const mesher(BRep(), 0);
    for (auto const& sorted : {std::vector<std::size_t>{3, 5, 7}, {2, 5, 5}, {1, 1, 2}}) {
        auto given = sorted, found = sorted;
        do {
            mesher.SortThree(given[0], given[1], given[2], found[0], found[1], found[2]);
            EXPECT_EQ(found, sorted);
        } while (std::next_permutation(given.begin(), given.end()));
    }
}

// The strips have four corners each, so the second one's start at 4. Merging closes the gap of
// 0.001, which is below the tolerance of 0.003: node 4 becomes 1 and node 7 becomes 2, and the
// remaining 5 and 6 move up to 4 and 5.
TEST(Meshers, FacetsOfAllSurfacesShareOneNumbering) {
    BrepSurfaceMesher mesher(meshBrep({strip(-2000, 0), strip(0.001, 1)}), 0);
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;
    double tolerance = 0;
    // Each column holds the three corners of a triangle, and columns lie one after the other in
    // memory. The array is captured by reference, so a later call sees the merged numbering.
    auto const corners = [&] {
        return std::vector(triangles.data(), triangles.data() + 3 * triangles.cols());
    };
    ASSERT_TRUE(mesher.setupBRepFacetData(positions, triangles, tolerance));
    EXPECT_THAT(corners(), ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));
    EXPECT_TRUE(isNear(mesher.extent, {2001, 1, 0}));
    EXPECT_DOUBLE_EQ(tolerance, 0.003);

    ASSERT_TRUE(mesher.mergeFacetData(positions, triangles, tolerance));
    EXPECT_THAT(corners(), ElementsAre(0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2));
    EXPECT_EQ(positions.cols(), 6u);
}

// Two strips side by side, with a gap between them. Far from the origin a gap that is a fraction of the
// coordinates, not of the shape, is part of the shape; one of the rounding at those coordinates is not.
TEST(Meshers, MergingFarFromTheOriginKeepsTheShapeAndJoinsItsSeams) {
    // Two strips have 8 corners, and 6 once the seam is joined. Doubles near 1e12 are 2^-13 apart,
    // so 8 of those steps are 2^-10, or about 0.00098: nearly the gap of the first case, which
    // must stay open. The width of a gap alone thus doesn't decide.
    struct Case {
        char const* name;
        double left, gap, width;
        std::size_t nodes; ///< after merging
    } const cases[] = {
        {"a gap of a thousandth beside a unit strip", 1e5, 1e-3, 1, 8},
        {"a gap of 8 units in the last place", 1e12, 8 * (std::nextafter(1e12, 2e12) - 1e12), 1, 6},
        {"a small shape at the origin, merged as closely as a unit one", 0, 1e-6, 1e-3, 6},
    };
    for (Case const& c : cases) {
        // At 1e12 both sums are exact, because 1 and the gap are multiples of the spacing of
        // doubles there. The strips are therefore apart by just the gap that the case asks for.
        double const middle = c.left + c.width, right = middle + c.gap;
        BrepSurfaceMesher mesher(
            meshBrep({strip(c.left, middle, c.width), strip(right, right + c.width, c.width)}), 0);
        meshkit::dense2D<double> positions;
        meshkit::dense2D<unsigned> triangles;
        double tolerance = 0;
        ASSERT_TRUE(mesher.setupBRepFacetData(positions, triangles, tolerance)) << c.name;
        ASSERT_TRUE(mesher.mergeFacetData(positions, triangles, tolerance)) << c.name;
        EXPECT_EQ(positions.cols(), c.nodes) << c.name;
    }
}

// Node n gets its 1 in coordinate n % 3, so every triangle has the same three corners, and equal
// nodes lie up to 749,997 places apart. Merging must find them all, yet keep the triangles,
// although these are then copies of each other.
TEST(Meshers, MergingJoinsFacetsFarApartInTheInput) {
    constexpr unsigned count = 250'000;
    meshkit::dense2D<double> positions(3, 3 * count);
    meshkit::dense2D<unsigned> triangles(3, count);
    for (unsigned node = 0; node < 3 * count; ++node) {
        triangles(node % 3, node / 3) = node;
        positions(node % 3, node) = 1;
    }
    ASSERT_TRUE(BrepSurfaceMesher(BRep(), 0).mergeFacetData(positions, triangles, 1e-6));
    EXPECT_EQ(positions.cols(), 3u);
    EXPECT_EQ(triangles.cols(), count);
}

TEST(Meshers, RetryWithSmallerSizesOnlyWhenNoneIsSet) {
    // Holds for the rest of the scope, so it needs a name: a temporary would be gone before the
    // first run.
    PendingInterrupt const everyRunFails;
    BrepSurfaceMesher mesher(triangulated(Rectangle({6, 8})), 0);
    std::shared_ptr<MBMesh> mesh;
    EXPECT_FALSE(mesher.generateMesh(mesh));
    // The rectangle's diagonal is 10, which gives default sizes of 0.4 and 0.2. Three retries
    // shrink the largest size by 0.9 and the smallest by 0.75 each time, to 0.2916 and 0.084375.
    EXPECT_DOUBLE_EQ(mesher.activeHmax(), 0.4 * 0.9 * 0.9 * 0.9);
    EXPECT_DOUBLE_EQ(mesher.activeHmin(), 0.2 * 0.75 * 0.75 * 0.75);

    // A growth rate set by the caller is enough to rule out retries. The sizes are back at their
    // defaults, so the second run did not go on from the shrunken ones.
    mesher.setHgrad(0.3);
    EXPECT_FALSE(mesher.generateMesh(mesh));
    EXPECT_DOUBLE_EQ(mesher.activeHmax(), 0.4);
    EXPECT_DOUBLE_EQ(mesher.activeHmin(), 0.2);
    EXPECT_EQ(mesh, nullptr);
}

/// So steep that its area asks for more triangles than the remesher makes, at any of the default sizes.
GridSurface sawtooth() {
    // Each of the 45,000 slopes climbs by 1 and is 1 deep, so the area is about 45,000 in a box
    // with a diagonal of only 1.73. At the default largest size of 0.069 an equilateral triangle
    // covers about 0.0021, which makes over 21 million of them.
    constexpr int teeth = 22'500;
    std::vector<TracedValue<double>> x, heights;
    for (int i = 0; i <= 2 * teeth; ++i)
        x.push_back(i / (2.0 * teeth));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= 2 * teeth; ++i)
            heights.push_back(i % 2 ? 0.5 : -0.5);
    return {x, {0.0, 1.0}, heights};
}

TEST(Meshers, TooManyElementsAreNotTriedAgainSmaller) {
    BrepSurfaceMesher mesher(triangulated(sawtooth()), 0);
    std::shared_ptr<MBMesh> mesh;
    EXPECT_FALSE(mesher.generateMesh(mesh));
    // Sizes that still equal the defaults show that no retry took place, since each one would have
    // shrunk them.
    EXPECT_DOUBLE_EQ(mesher.activeHmax(), 0.04 * mesher.extent.norm());
    EXPECT_DOUBLE_EQ(mesher.activeHmin(), 0.02 * mesher.extent.norm());
}

/// A smooth field of 200,000 facets.
GridSurface field() {
    // 316 samples a side, from 0 to 100, make 315 x 315 cells of two triangles, or 198,450 facets.
    // The heights run along the first axis fastest: i % 316 is the place on it and i / 316 the
    // row.
    std::vector<TracedValue<double>> axis, heights;
    for (int i = 0; i < 316; ++i)
        axis.push_back(i / 3.15);
    for (int i = 0; i < 316 * 316; ++i)
        heights.push_back(std::sin(0.3 * axis[i % 316].evaluate()) *
                          std::cos(0.5 * axis[i / 316].evaluate()));
    return {axis, axis, heights};
}

/// Meshes the field with room for the retries' copies of the input but not for the remesher's own structures,
/// and exits with 0 if the run failed and was not tried again with smaller elements.
[[noreturn]] void remeshWithLittleMemory() {
    // Runs in a process of its own, because the limit it sets would hit later tests too. The exit
    // code tells which step went wrong: 2 for the setup, 3 if meshing succeeded in spite of the
    // limit, 4 if smaller elements were tried.
    BrepSurfaceMesher mesher(triangulated(field()), 0);
    if (!mesher.setupKitMesherInput())
        std::exit(2);
    // The default size is only known after the setup, and has to be read before the run that may
    // change it.
    double const defaultHmax = mesher.activeHmax();
    std::ifstream status("/proc/self/status");
    std::string key;
    // Takes the first word of each line and skips the rest until it meets the line with the
    // address space in use. RLIMIT_AS limits address space, not resident memory, so this is the
    // figure to build on.
    while (status >> key && key != "VmSize:")
        status.ignore(1 << 10, '\n');
    rlim_t kilobytes = 0;
    status >> kilobytes;
    // The figure is in units of 1024 bytes, and 48 << 10 of them are 48 MiB. The shift by 10 turns
    // the sum into bytes, so the process may grow by 48 MiB from here on.
    rlimit const limit{(kilobytes + (48 << 10)) << 10, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    if (mesher.generateBoundaryMesh())
        std::exit(3);
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;
    double activeSize = 0;
    BrepMesher::FaceMap faceMap;
    // Asks for the smaller run directly, which must be refused as well and leave the size alone.
    bool const remeshed = mesher.generateDownsizedMeshForTet(positions, triangles, activeSize, faceMap);
    std::exit(!remeshed && mesher.activeHmax() == defaultHmax ? 0 : 4);
}

/// Smaller elements need more memory, so a run that ran out of it is not tried again.
TEST(Meshers, OutOfMemoryIsNotTriedAgainSmaller) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    // A forked copy of this process would inherit the heaps that earlier tests' threads reserved: address
    // space that the limit counts as used, and yet room for the run to allocate in. A process started afresh
    // has none.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(remeshWithLittleMemory(), testing::ExitedWithCode(0), "");
}

TEST(Meshers, ARetryKeepsHardPointsAndTrackedFaces) {
    BrepSurfaceMesher mesher(cubeWithInnerVertex(), 0);
    mesher.setFaceHardPoints({4});
    // Surface 1 is the top of the cube, while hard point 4 lies in the bottom, so the two are
    // checked independently.
    mesher.trackedGeomFaceIds = {1};
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;
    double first = 0, second = 0;
    BrepMesher::FaceMap faceMap;
    ASSERT_TRUE(mesher.generateMeshForTet(positions, triangles, first, faceMap));
    // Emptied so that the area below counts only triangles of the second run.
    faceMap.clear();
    ASSERT_TRUE(mesher.generateDownsizedMeshForTet(positions, triangles, second, faceMap));
    EXPECT_DOUBLE_EQ(second, 0.9 * first);

    NodeAccessor const nodes(std::make_shared<MeshDataWrapper>(positions, triangles));
    // The bottom was added first, so its vertex 4 is also node 4 of the facets, and the hard point
    // must keep that number through both runs.
    EXPECT_TRUE(isNear(nodes.nodePosition(4), {0.3, 0.4, 0}));
    double area = 0;
    // A key holds the three corner nodes of a tracked triangle, and half the length of the cross
    // product is its area. The top measures 1 by 1, so a sum of 1 means that none of its triangles
    // was lost or counted twice.
    for (auto const& [key, face] : faceMap) {
        Vec3 const corner = nodes.nodePosition(key.get<0>());
        area += (nodes.nodePosition(key.get<1>()) - corner)
                    .cross(nodes.nodePosition(key.get<2>()) - corner)
                    .norm() /
                2;
    }
    EXPECT_NEAR(area, 1, 1e-12);

    // Once the caller has set a size, a smaller run is refused, as generateMesh refuses its
    // retries.
    mesher.setHmin(0.01);
    EXPECT_FALSE(mesher.generateDownsizedMeshForTet(positions, triangles, second, faceMap));
}

TEST(Meshers, HardPointsAreKeptAndMustExist) {
    BrepSurfaceMesher mesher(squareWithInnerVertex(), 0);
    mesher.elementOrder = 2;
    // The repeated 4 must be dropped and the rest sorted. getFaceHardPoints appends, so the 9
    // already in the vector stays in front.
    mesher.setFaceHardPoints({4, 2, 4});
    std::vector<std::size_t> ids{9};
    mesher.getFaceHardPoints(ids);
    EXPECT_THAT(ids, ElementsAre(9, 2, 4));

    std::shared_ptr<MBMesh> mesh;
    ASSERT_TRUE(mesher.generateMesh(mesh));
    // A tolerance of 0 asks for the very coordinates of the input: a hard point may not move at
    // all.
    EXPECT_TRUE(isNear(hardPointIn(*mesh, 4), {0.3, 0.4, 0}, 0));
    EXPECT_TRUE(isNear(hardPointIn(*mesh, 2), {1, 1, 0}, 0));

    // Cut down to 32 bits this id would be 0, a vertex that exists. The run must fail, so the id
    // has to be checked at its full width.
    mesher.setFaceHardPoints({std::size_t{1} << 32});
    EXPECT_FALSE(mesher.generateMesh(mesh));
}

TEST(Meshers, ANewDomainForgetsThePatchesOfTheLastRun) {
    BrepSurfaceMesher mesher(triangulated(Plane()), 0);
    mesher.trackedGeomFaceIds = {0};
    std::shared_ptr<MBMesh> mesh;
    // The patches only exist after a successful run, and && makes sure of one before the domain is
    // defined anew.
    ASSERT_TRUE(mesher.generateMesh(mesh) && mesher.setDomainDefinition());
    BrepMesher::FaceMap faceMap;
    EXPECT_FALSE(mesher.buildDiscreteRecoveryFacesTri(faceMap));
    EXPECT_TRUE(faceMap.empty());
}

/// A hill whose edges stay open, and a brick without its top, also far from the origin.
std::vector<std::pair<char const*, BRep>> openSurfaces() {
    std::vector<TracedValue<double>> axis, heights;
    for (int i = 0; i <= 150; ++i)
        axis.push_back(i / 50.0);
    // Both operators work from left to right, so i / 151 is a whole row number before it is
    // scaled. For i = 152, column 1 of row 1, both sines get 0.05.
    for (int i = 0; i < 151 * 151; ++i)
        heights.push_back(0.3 * std::sin(i % 151 * 0.05) * std::sin(i / 151 * 0.05));
    // Takes over the brick's surfaces 0 to 4 and leaves out the last, so the four edges around the
    // opening belong to one face each.
    BRep lidless = *triangulated(Brick());
    lidless.clearSurfaces();
    for (std::size_t face = 0; face < 5; ++face)
        lidless.addSurface(triangulated(Brick())->surface(face));
    BRep farLidless = lidless;
    farLidless.transform(Transform3_T<Traced>({1e6, -1e6, 1e6}));
    // Other tests pick the hill as the first entry and the lidless brick by index 1, so the order
    // matters.
    return {{"hill", *triangulated(GridSurface(axis, axis, heights))},
            {"lidless brick", lidless},
            {"lidless brick 1e6 away", farLidless}};
}

TEST(Meshers, AVolumeOfAnOpenSurfaceIsRefusedBeforeItIsRemeshed) {
    for (auto const& [name, brep] : openSurfaces()) {
        BrepSurfaceMesher surface(brep, 0);
        // mayEncloseVolume judges the facets that this call prepares, so it has to come first.
        ASSERT_TRUE(surface.setupKitMesherInput()) << name;
        EXPECT_FALSE(surface.mayEncloseVolume()) << name;

        BrepVolumeMesher mesher(brep, 0);
        mesher.trackedGeomFaceIds = {0};
        std::shared_ptr<MBMesh> mesh;
        EXPECT_FALSE(mesher.generateMesh(mesh)) << name;
        EXPECT_EQ(mesh, nullptr) << name;
        // The active size is still 0, which shows that the refusal came before any sizes for the
        // tetrahedra were worked out.
        EXPECT_EQ(mesher.activeHmax(), 0) << name << ": no tetrahedral run was prepared";
    }
}

/// It is the volume mesher that refuses them.
TEST(Meshers, TheSurfaceForAVolumeMayBeOpenAndRemeshedSmaller) {
    // Copies the pair, since the vector it comes from is gone at the end of this statement. A
    // reference would dangle.
    auto const [name, lidless] = openSurfaces()[1];
    BrepSurfaceMesher mesher(lidless, 0);
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;
    double first = 0, second = 0;
    BrepMesher::FaceMap faceMap;
    ASSERT_TRUE(mesher.generateMeshForTet(positions, triangles, first, faceMap));
    std::size_t const coarse = triangles.cols();
    ASSERT_TRUE(mesher.generateDownsizedMeshForTet(positions, triangles, second, faceMap));
    EXPECT_DOUBLE_EQ(second, 0.9 * first);
    EXPECT_GT(triangles.cols(), coarse);
    // The brick's faces measure 1 each, and five are left. They are flat, so smaller elements must
    // not change the area.
    EXPECT_NEAR(measureSurface(positions, triangles).area, 5, 1e-12);
}

/// The remesher drops a triangle without area, so its open edges prove nothing. Far from the origin it joins
/// nodes that rounding may have moved apart, which merging left as they were, so there they prove nothing
/// either.
TEST(Meshers, ASurfaceThatTheRemesherClosesIsFilled) {
    BRep withFlatTriangle = cubeWithInnerVertex();
    // The three points lie on a line away from the cube, so each edge of this triangle belongs to
    // it alone, and the volume expected below stays 1.
    std::vector<Vec3> const inLine{{2, 2, 2}, {3, 2, 2}, {4, 2, 2}};
    withFlatTriangle.addSurface(MeshSurface(PolygonSet(inLine, std::vector<Vec3>(), {{0, 1, 2}})));
    // At 1e8 merging joins nodes 2.6e-6 apart, and the remesher those up to 7.6e-6 apart.
    BRep farWithRaisedTop = cubeWithInnerVertex(1 + 5e-6);
    farWithRaisedTop.transform(Transform3_T<Traced>({1e8, 0, 0}));
    // The raised top may add up to 5e-6 to the volume, depending on where the joined nodes end up,
    // hence the wider tolerance of 1e-5.
    for (auto const& [name, brep, tolerance] :
         {std::tuple("a triangle without area", withFlatTriangle, 1e-12),
          std::tuple("a top raised by 5e-6, 1e8 away", farWithRaisedTop, 1e-5)}) {
        BrepMeshResult result;
        ASSERT_TRUE(generateMesh(brep, {}, result)) << name;
        EXPECT_NEAR(measureTetMesh(positionsOf(result), elementsOf(result)).volume, 1, tolerance) << name;
    }
}

TEST(Meshers, FacetsAndTheirMergingStopWhenInterrupted) {
    auto const [name, hill] = openSurfaces().front();
    BrepSurfaceMesher mesher(hill, 0);
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;
    double tolerance = 0;
    ASSERT_TRUE(mesher.setupBRepFacetData(positions, triangles, tolerance));
    // Raised only now, because merging needs the facets that the call above produced. From here on
    // both stages must give up, and the setup must do so before it fills the positions.
    PendingInterrupt const interrupt;
    EXPECT_FALSE(mesher.mergeFacetData(positions, triangles, tolerance));
    meshkit::dense2D<double> untouched;
    EXPECT_FALSE(mesher.setupBRepFacetData(untouched, triangles, tolerance));
    EXPECT_TRUE(untouched.empty());
}

template <class Mesher>
class EitherMesher : public testing::Test {};
using MesherTypes = testing::Types<BrepSurfaceMesher, BrepVolumeMesher>;
// Each test below runs once for either mesher, so its body may only use what both offer and has to
// allow for triangles as well as tetrahedra.
TYPED_TEST_SUITE(EitherMesher, MesherTypes);

TYPED_TEST(EitherMesher, ASecondRunStartsAfreshAndLeavesTheFirstMesh) {
    auto const brep = triangulated(Cylinder());
    TypeParam used(brep, 0), fresh(brep, 0);
    std::shared_ptr<MBMesh> first, second, expected;
    used.setHmax(0.4);
    used.trackedGeomFaceIds = {2, 0, 2};
    ASSERT_TRUE(used.generateMesh(first));
    // A copy taken before the second run, to show at the end that the mesher no longer writes to a
    // mesh it has handed out.
    auto const numbers = numbersOf(*first);

    // Gives both meshers the same settings, so any difference between their meshes must come from
    // what the used one kept of its first run: its size, its element order or its tracked faces.
    for (TypeParam* const mesher : {&used, &fresh}) {
        mesher->setHmax(0.5);
        mesher->elementOrder = 2;
        mesher->trackedGeomFaceIds = {};
    }
    ASSERT_TRUE(used.generateMesh(second) && fresh.generateMesh(expected));
    EXPECT_EQ(numbersOf(*second), numbersOf(*expected));
    EXPECT_THAT(second->getAssociativity()->getFaceElements(), IsEmpty());
    EXPECT_THAT(second->getAssociativity()->getSideSets(), IsEmpty());
    EXPECT_EQ(numbersOf(*first), numbers);
}

TYPED_TEST(EitherMesher, AnyOrderButTheFirstHasMidEdgeNodes) {
    TypeParam mesher(triangulated(Brick()), 0);
    mesher.setHmax(0.5);
    mesher.elementOrder = 3;
    std::shared_ptr<MBMesh> mesh;
    ASSERT_TRUE(mesher.generateMesh(mesh));
    // Order 3 still gives one node per edge: 3 corners and 3 edges make 6 for a triangle, 4
    // corners and 6 edges make 10 for a tetrahedron.
    EXPECT_THAT(std::pair(mesh->getAssociativity()->elementShape(), mesh->numNodesPerElement(0)),
                testing::AnyOf(testing::Pair(Tri6, 6u), testing::Pair(Tet10, 10u)));
}

TYPED_TEST(EitherMesher, ElementsOfAFaceListedTwiceAreAtItsFirstPosition) {
    TypeParam mesher(triangulated(Brick()), 0);
    mesher.setHmax(0.5);
    mesher.trackedGeomFaceIds = {2, 0, 2};
    std::shared_ptr<MBMesh> mesh;
    ASSERT_TRUE(mesher.generateMesh(mesh));
    // The result has one entry per listed id. For 2, 0, 2 the elements of face 2 are in entry 0
    // and those of face 0 in entry 1, while entry 2 stays empty but is still there, so positions
    // match the list.
    auto const firstTwoAreFilled = ElementsAre(Not(IsEmpty()), Not(IsEmpty()), IsEmpty());
    if (mesh->getAssociativity()->elementShape() == Tri3)
        EXPECT_THAT(mesh->getAssociativity()->getFaceElements(), firstTwoAreFilled);
    else
        EXPECT_THAT(mesh->getAssociativity()->getSideSets(), firstTwoAreFilled);
}

} // namespace
