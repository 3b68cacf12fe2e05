/*
 * Checks what can be asked of a finished mesh: its nodes and elements, the answers of
 * `MBMeshQuery`, the nodes of tracked faces and the files of `MBMeshFileWriter`. The meshes are
 * tiny and written out by hand, mostly one 6-node triangle and one 10-node tetrahedron, so that
 * expected values can be worked out on paper. Mid-edge nodes are stored in one order and read
 * through an accessor in another, which several expectations depend on. The file tests change the
 * current directory, which the whole process shares.
 */
#include "meshingInputs.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <thread>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using testing::DoubleNear;
using testing::ElementsAre;
using Values = std::vector<double>;

double const notANumber = std::numeric_limits<double>::quiet_NaN();

// Both arrays are filled column by column: `xyz` holds x, y, z for one node after another, and
// `nodes` holds `rows` node numbers for one element after another.
std::shared_ptr<MeshDataWrapper const> meshData(Values xyz, std::size_t rows, std::vector<unsigned> nodes) {
    return std::make_shared<MeshDataWrapper>(meshkit::dense2D<double>(3, std::move(xyz)),
                                             meshkit::dense2D<unsigned>(rows, std::move(nodes)));
}

/// A 6-node triangle. Nodes 3, 4 and 5 are on the edges 0-1, 1-2 and 2-0.
std::shared_ptr<MeshDataWrapper const> const triangle =
    meshData({0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, 1e-7, 0.5, 0.5, 0, 0, 0.5, 0}, 6, {0, 1, 2, 4, 5, 3});

/// A 10-node tetrahedron whose node k + 1 has the local number k. Node 0 is inside it and unused.
std::shared_ptr<MBMesh> tetrahedron(std::vector<std::size_t> const& tracked = {},
                                    std::vector<MBMeshAssociativity::SideSet> const& sideSets = {}) {
    auto const data = meshData({0.4, 0.4, 0.4, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 0,
                                0,   1,   1,   0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1},
                               10, {1, 2, 3, 4, 6, 7, 5, 8, 9, 10});
    auto const associativity =
        std::make_shared<MBMeshAssociativity>(tracked, sideSets, std::make_shared<NodeAccessor>(data),
                                              std::make_shared<ElementAccessor>(data, Tet10), Tet10);
    // Each pair is an element and one of its sides. These four sides are the whole boundary of the
    // single tetrahedron.
    return std::make_shared<MBMesh>(data, associativity,
                                    MBMeshAssociativity::SideSet{{0, 0}, {0, 1}, {0, 2}, {0, 3}}, Tet10);
}

TEST(Mesh, ElementsAreReadInLocalOrderAndFlattenedInTheKits) {
    // Nodes 5, 6 and 7 lie on the edges 1-2, 2-3 and 3-1, and are stored as 6, 7, 5. `elementNode`
    // gives them in the order of the edges, while `toVector` appends them as stored.
    auto const elements = tetrahedron()->elementAccessor(0);
    for (unsigned k = 0; k < 10; ++k)
        EXPECT_EQ(elements->elementNode(0, k), k + 1);
    Values values{-1};
    elements->toVector(values);
    EXPECT_THAT(values, ElementsAre(-1, 1, 2, 3, 4, 6, 7, 5, 8, 9, 10));
    EXPECT_THROW(elements->elementNode(1, 0), std::out_of_range);
    EXPECT_THROW(ElementAccessor(triangle, Tri6).elementNode(0, 6), std::out_of_range);
}

TEST(Mesh, QualityIsOneForTheRegularElementAndNegativeForAnInvertedOne) {
    Values const regular{1, 1, 1, -1, 1, -1, 1, -1, -1, -1, -1, 1};
    // Five old values must give way to two and then to one: the list is replaced, not appended to.
    Values qualities(5, 9.0);
    MBMeshQuery(meshData(regular, 4, {0, 1, 2, 3, 0, 2, 1, 3}), {}, Tet4).elementQuality(qualities);
    EXPECT_THAT(qualities, ElementsAre(DoubleNear(1, 1e-14), DoubleNear(-1, 1e-14)));
    MBMeshQuery(triangle, {}, Tri6).elementQuality(qualities);
    // This equals 2 sqrt(3) times the inradius over the longest edge, 3.464 * 0.2929 / 1.4142 =
    // 0.717, an expression that is 1 for an equilateral triangle.
    EXPECT_THAT(qualities, ElementsAre(DoubleNear(std::sqrt(6.0) - std::sqrt(3.0), 1e-14)));
}

TEST(Mesh, AQuadraticTriangleSplitsIntoFour) {
    Values nodes;
    MBMeshQuery(triangle, {}, Tri6).splitQuadraticTriangles()->elementAccessor(0)->toVector(nodes);
    EXPECT_THAT(nodes, ElementsAre(0, 3, 5, 3, 1, 4, 4, 2, 5, 4, 5, 3));
}

TEST(Mesh, TheBoundaryFacesOutwardWithItsMidEdgeNodesInPlace) {
    std::vector<int> unused;
    auto const boundary = tetrahedron()->getMeshQuery()->meshBoundary(unused);
    // The mesh has 11 nodes, but node 0 is on no face and does not count.
    EXPECT_EQ(boundary->numNodes(), 10u);
    ASSERT_EQ(boundary->numElements(), 4u);
    for (std::size_t face = 0; face < 4; ++face) {
        auto const p = [&](unsigned k) {
            return boundary->nodeAccessor()->nodePosition(boundary->elementAccessor(0)->elementNode(face, k));
        };
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_TRUE(isNear(p(3 + k), 0.5 * (p(k) + p((k + 1) % 3))));
        // The point (0.4, 0.4, 0.4) is inside, so a face whose normal points away from it faces
        // outward.
        EXPECT_GT((p(1) - p(0)).cross(p(2) - p(0)).dot(p(0) - Vec3(0.4, 0.4, 0.4)), 0);
    }
}

TEST(Mesh, NearestNodes) {
    auto const query = tetrahedron()->getMeshQuery();
    EXPECT_EQ(query->nearestNode({0.3, 0.3, 0.3}), 0);
    EXPECT_EQ(query->nearestBoundaryNode({0.3, 0.3, 0.3}), 1);
    // Nodes 2 and 5, at (2, 0, 0) and (1, 0, 0), are both at a squared distance of 0.25 + 1 + 1 =
    // 2.25.
    EXPECT_EQ(query->nearestNode({1.5, -1, -1}), 5) << "a tie goes to the larger number";
    EXPECT_EQ(query->nearestBoundaryNode({1.5, -1, -1}), 5);
    // With one coordinate NaN each distance is NaN, so the other two do not help: the answer is
    // the first boundary node and not node 4, which is at (0, 0, 2). `nearestNode` throws for such
    // a point.
    EXPECT_EQ(query->nearestBoundaryNode({notANumber, 0, 2}), 1);
    EXPECT_EQ(MBMeshQuery(meshData({5, 5, 5, notANumber, 0, 0}, 3, {}), {}, Tri3).nearestNode({}), 0);
}

// `EXPECT_THROW` accepts derived types as well, and `std::invalid_argument` and
// `std::out_of_range` both derive from `std::logic_error`.
TEST(Mesh, QuestionsWithoutAnAnswerThrow) {
    std::vector<int> unused;
    MBMeshQuery const surface(triangle, {}, Tri6);
    EXPECT_THROW(surface.meshBoundary(unused), std::logic_error);
    EXPECT_THROW(surface.nearestBoundaryNode({}), std::logic_error);
    EXPECT_THROW(surface.nearestNode({0, notANumber, 0}), std::invalid_argument);
    EXPECT_THROW(tetrahedron()->getMeshQuery()->splitTriMesh(), std::logic_error);
    EXPECT_THROW(tetrahedron()->getMeshQuery()->nodeNormals(), std::logic_error);
    EXPECT_THROW(MBMeshQuery(meshData({}, 3, {}), {}, Tri3).nearestNode({}), std::logic_error);
    EXPECT_THROW(MBMeshQuery(meshData({}, 4, {}), {}, Tet4).nearestBoundaryNode({}), std::logic_error);
    Values qualities;
    EXPECT_THROW(MBMeshQuery(meshData({}, 3, {0, 1, 2}), {}, Tri3).elementQuality(qualities),
                 std::logic_error);
}

TEST(Mesh, ATrackedFaceListedTwiceCountsAtItsFirstPosition) {
    // Lists of sides go with tracked faces by position: 7 has side 0, 3 has an empty list, the
    // second 7 is passed over with its side 1, and 9 has no list left and throws.
    auto const associativity = tetrahedron({7, 3, 7, 9}, {{{0, 0}}, {}, {{0, 1}}})->getAssociativity();
    std::vector<int> nodes{-1};
    associativity->getTrackedFaceNodes(7, nodes);
    EXPECT_THAT(nodes, ElementsAre(2, 3, 4, 6, 9, 10));
    associativity->getTrackedFaceNodes(3, nodes);
    EXPECT_THAT(nodes, ElementsAre());
    EXPECT_THROW(associativity->getTrackedFaceNodes(0, nodes), std::out_of_range);
    EXPECT_THROW(associativity->getTrackedFaceNodes(9, nodes), std::out_of_range);
}

/// Works in an empty directory of its own.
class MeshFiles : public testing::Test {
protected:
    MeshFiles() {
        // `mkdtemp` writes over the six X's in place, so the name must be a string that can be
        // modified.
        std::string name = testing::TempDir() + "meshFilesXXXXXX";
        directory_ = mkdtemp(name.data());
        std::filesystem::current_path(directory_);
    }

    ~MeshFiles() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }

    static std::string read(char const* fileName) {
        std::ifstream file(fileName);
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    // Initialized before the constructor's body changes the directory, so it holds the one to go
    // back to. The destructor goes back first and then removes the directory that it has left.
    std::filesystem::path const previous_ = std::filesystem::current_path();
    std::filesystem::path directory_;
};

TEST_F(MeshFiles, HoldNodesElementsAndSideSets) {
    MBMeshFileWriter const volume(tetrahedron({7, 3}, {{{4, 2}, {0, 1}}, {}}));
    volume.writeMeshToFile("mesh");
    volume.writeTrackedFaceElementsToFile();
    volume.writeSidedSetsToFile();
    // The same pair is numbered from 0 in this file and from 1 in the next: element 4, side 2
    // becomes 5 and 3.
    EXPECT_EQ(read("TrackedFaceElements.dat"), "Face ID is: 7\n4 2\n0 1\nFace ID is: 3\n\n\n");
    EXPECT_EQ(read("MeshSidedSet.dat"), "*SidedSet for Face: 7\n5\t3\n1\t2\n*SidedSet for Face: 3\n\n\n");

    // Written over the longer file of the tetrahedron, of which nothing may remain.
    MBMeshFileWriter(std::make_shared<MBMesh>(triangle, Tri6)).writeMeshToFile("mesh");
    EXPECT_EQ(read("mesh"),
              "#########################\n# Debug of Multibody Mesh\n#########################\n"
              "\n\nNumber of Nodes: 6\nNumber of Elements: 1\n#Nodes\n"
              "0 0 0\n1 0 0\n0 1 0\n0.5 0 1e-07\n0.5 0.5 0\n0 0.5 0\n"
              "\n\n#Elements\n\n0 1 2 3 4 5 \n");
}

TEST_F(MeshFiles, IgnoreTheLocaleOfTheProcess) {
    struct DecimalComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // A stream takes the global locale when it is constructed, so a writer that did not choose its
    // own would print 0,5. The locale owns the facet and deletes it.
    std::locale const previous = std::locale::global({std::locale::classic(), new DecimalComma});
    MBMeshFileWriter(std::make_shared<MBMesh>(triangle, Tri6)).writeMeshToFile("mesh");
    std::locale::global(previous);
    EXPECT_THAT(read("mesh"), testing::HasSubstr("\n0.5 0.5 0\n"));
}

TEST_F(MeshFiles, AreNotWrittenWithoutTrackedFaces) {
    // The first mesh has an associativity that tracks no faces, and the second is built without
    // one. Neither may leave even an empty file.
    for (auto const& mesh : {tetrahedron(), std::make_shared<MBMesh>(triangle, Tri6)}) {
        MBMeshFileWriter(mesh).writeTrackedFaceElementsToFile();
        MBMeshFileWriter(mesh).writeSidedSetsToFile();
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(MeshFiles, KeepEachLineAsItEnds) {
    // Two lists of sides for one tracked face: the writer throws after the first. Thrown out of a thread,
    // that ends the process at once, and nothing that the writer holds is destroyed.
    MBMeshFileWriter const writer(tetrahedron({7}, {{{4, 2}}, {{0, 1}}}));
    // The death test runs in a child process that shares this directory, so the file can be read
    // afterwards. A line still in a stream's buffer would be lost with the child.
    EXPECT_DEATH(std::thread([&] { writer.writeSidedSetsToFile(); }).join(), "out_of_range");
    EXPECT_EQ(read("MeshSidedSet.dat"), "*SidedSet for Face: 7\n5\t3\n");
}

TEST_F(MeshFiles, ThrowWhenTheyCannotBeWritten) {
    MBMeshFileWriter const writer(tetrahedron({0}, {{}}));
    EXPECT_THROW(writer.writeMeshToFile("no/such/directory"), std::ios_base::failure);
    // On Linux this device opens normally and fails when written to, so the error may appear only
    // as the buffer is flushed.
    EXPECT_THROW(writer.writeMeshToFile("/dev/full"), std::ios_base::failure);
    std::filesystem::create_directory("MeshSidedSet.dat");
    EXPECT_THROW(writer.writeSidedSetsToFile(), std::ios_base::failure);
}

} // namespace
