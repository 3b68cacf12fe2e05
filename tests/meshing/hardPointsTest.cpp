/*
 * Checks hard points, the positions at which a mesh must have a node. `insertHardPointsInBRep`
 * changes a triangulated B-rep and returns a vertex number; a surface mesher takes such numbers,
 * and its mesh maps them to nodes of its own. The tests follow that path from single insertions to
 * a finished mesh, and end with the self-test entry point.
 */
#include "meshingInputs.hpp"

#include <support/BrepFacets.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using Faces = std::vector<PolygonSet::Face>;

double const notANumber = std::numeric_limits<double>::quiet_NaN();

struct Insertion {
    char const* what;
    Vec3 point;
    std::size_t node;
    Vec3 vertex;
    Faces faces;
};

TEST(HardPoints, SnapToVerticesAndEdgesOrSplitTheirTriangle) {
    // The square has vertices 0 to 3, so a new one is 4. On the border it splits one triangle into
    // two, on the diagonal 0-2 two into four, and inside a triangle one into three. At 0.001 from
    // the border a point snaps, at 0.002 it does not. Its height above the plane is dropped.
    Insertion const insertions[] = {
        {"near a vertex", {0.999, 0.9995, 0}, 2, {1, 1, 0}, {{0, 1, 2}, {0, 2, 3}}},
        {"near the border", {0.5, 0.001, 0}, 4, {0.5, 0, 0}, {{2, 0, 4}, {0, 2, 3}, {1, 2, 4}}},
        {"near an inner edge",
         {0.5005, 0.4995, 0},
         4,
         {0.5, 0.5, 0},
         {{1, 2, 4}, {3, 0, 4}, {0, 1, 4}, {3, 4, 2}}},
        {"inside", {0.5, 0.002, 7}, 4, {0.5, 0.002, 0}, {{0, 1, 4}, {0, 2, 3}, {1, 2, 4}, {2, 0, 4}}},
        {"high above the border", {0.5, 0, 7}, 4, {0.5, 0, 0}, {{2, 0, 4}, {0, 2, 3}, {1, 2, 4}}},
    };
    for (auto const& [what, point, expectedNode, vertex, faces] : insertions) {
        SCOPED_TRACE(what);
        auto brep = std::make_shared<BRep>(meshBrep({strip(0, 1), strip(2, 3)}));
        std::size_t node = 99;
        ASSERT_TRUE(insertHardPointsInBRep(brep, point, node));
        PolygonSet const set = brep->surface(0).polygonSet({}, 0);
        EXPECT_EQ(node, expectedNode);
        EXPECT_TRUE(isNear(set.vertex(node), vertex));
        EXPECT_EQ(set.faces(), faces);
        ASSERT_EQ(brep->numSurfaces(), 2u);
        EXPECT_TRUE(brep->surface(1) == MeshSurface(strip(2, 3)));
    }
}

TEST(HardPoints, DoNotSnapBeyondTheEndOfAnEdge) {
    auto brep = std::make_shared<BRep>(meshBrep({{{{-1, 0, 0}, {0, 0, 0}, {1, 0.01, 0}}, {{0, 1, 2}}}}));
    std::size_t node = 0;
    // The point is 0.0015 from the line through the first edge, but 0.1 past that edge's end at
    // the origin. Snapped to the line it would land at (0.1, 0, 0), outside the triangle, and turn
    // a facet over. The area must stay 1 * 0.01 / 2 = 0.005.
    ASSERT_TRUE(insertHardPointsInBRep(brep, {0.1, 0.0015, 0}, node));
    EXPECT_TRUE(windsAboutNormals(polygonsOf(*brep, 0)));
    EXPECT_NEAR(BrepFacets(*brep).area(), 0.005, 1e-15);
}

TEST(HardPoints, NeedATriangleToLieIn) {
    BRep const square = meshBrep({strip(0, 1)});
    // The first point is only 1e-4 outside the square, nearer than points that snap to the border
    // from within, and is refused all the same.
    std::pair<BRep, Vec3> const refused[] = {
        {square, {1.0001, 0.5, 0}},     {square, {0.5, 0.2, notANumber}},      {BRep(), {}},
        {meshBrep({PolygonSet()}), {}}, {*Rectangle().brep(), {-0.1, 0.2, 0}},
    };
    for (auto const& [original, point] : refused) {
        auto brep = std::make_shared<BRep>(original);
        std::size_t node = 99;
        EXPECT_FALSE(insertHardPointsInBRep(brep, point, node));
        EXPECT_EQ(node, 99u);
        EXPECT_TRUE(*brep == original);
    }
}

// The keyhole's repeated vertices have no number in the mesher, and the section does not lie in z = 0.
TEST(HardPoints, ReachTheMeshOfARaisedRing) {
    AnnularRectangle ring({4, 4}, {1, 1});
    ring.transform(Transform3_T<Traced>({0, 0, 5}));
    auto brep = triangulated(ring);
    std::vector<Vec3> const points{{2, 2, 5}, {-1, -1, 5}, {1.5, 0.1, 5}, {0.3, -1, 5}, {-1.2, 1.7, 5}};
    std::vector<std::size_t> ids(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        ASSERT_TRUE(insertHardPointsInBRep(brep, points[i], ids[i]));

    BrepSurfaceMesher mesher(brep, 0);
    // The first numbers are used after all the later insertions, so an insertion must not renumber
    // the vertices that are already there.
    mesher.setFaceHardPoints(ids);
    std::shared_ptr<MBMesh> mesh;
    ASSERT_TRUE(mesher.generateMesh(mesh));
    for (std::size_t i = 0; i < points.size(); ++i) {
        int const node = mesh->getAssociativity()->getHardPointNodeMap().at(ids[i]);
        EXPECT_TRUE(isNear(mesh->nodeAccessor()->nodePosition(node), points[i])) << i;
    }
}

TEST(HardPoints, TheSelfTestAnswersForEachTriple) {
    // The incomplete triple has to stay last, since its two numbers would shift any triple after
    // it. It still gets an answer of its own.
    std::pair<std::vector<double>, bool> const points[] = {
        {{0, 0, 0}, true},      {{0.5, 0, 0}, true}, {{0.2, 0.31, 0}, true},  {{0.5, 0.5, 0}, true},
        {{0, -0.999, 0}, true}, {{1, 1, 0}, false},  {{0.25, 0, 0.1}, false}, {{notANumber, 0, 0}, false},
        {{-0.3, 0.1, 0}, true}, {{0, 0}, false},
    };
    std::vector<double> xyz;
    std::vector<bool> results{true}, expected{true};
    for (auto const& [point, isKept] : points) {
        xyz.insert(xyz.end(), point.begin(), point.end());
        expected.push_back(isKept);
    }
    ::testHardPoint(xyz, results);
    EXPECT_EQ(results, expected);
}

} // namespace
