/*
 * Tests polygon sets: what they refuse, how they treat arguments taken from themselves, and how
 * they move, integrate and split. The helpers build a unit cube and flat polygons, whose areas and
 * moments are known exactly. Where a call must fail, several cases go on to compare the set with a
 * fresh one, so a change made before the exception would show.
 */
#include <support/geometryChecks.hpp>

#include <numeric>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using Faces = std::vector<PolygonSet::Face>;

PolygonSet unitCube() {
    std::vector<Vec3> corners;
    // Bits 0, 1 and 2 of a corner's number are its x, y and z, so corner 5 is (1, 0, 1). The faces
    // below run counterclockwise seen from outside, which makes their normals point outward.
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1, (i >> 1) & 1, i >> 2);
    return {corners,
            Faces{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
}

PolygonSet polygon(std::vector<Vector2_T<Numeric>> const& outline) {
    PolygonSet::Face face(outline.size());
    std::iota(face.begin(), face.end(), 0);
    return {{outline.begin(), outline.end()}, Faces{face}};
}

double area(PolygonSet const& set) {
    double sum = 0;
    // The shoelace formula, with the last vertex joined to the first. The result is signed: a face
    // that runs clockwise seen from +z counts as negative.
    for (std::size_t i = 0; i < set.numFaces(); ++i)
        for (std::size_t k = 0, n = set.face(i).size(); k < n; ++k)
            sum += set.vertex(set.face(i)[k]).cross(set.vertex(set.face(i)[(k + 1) % n])).coord(2) / 2;
    return sum;
}

TEST(PolygonSet, ChecksBeforeItChanges) {
    PolygonSet set = unitCube();
    // The face is too short and also has a bad index; the length is what gets reported.
    EXPECT_THROW(set.addFace({0, 99}), PolygonSet::BadVertexSequence);
    EXPECT_THROW(set.addFace({0, 1, 8}), PolygonSet::BadIndex);
    EXPECT_THROW(set.addFace({0, 1, 1}), PolygonSet::UndefinedNormal);
    // The outline runs to corner 3 and back the same way, so it encloses nothing although it has
    // three distinct corners.
    EXPECT_THROW(set.addFace({0, 1, 3, 1}), PolygonSet::UndefinedNormal);
    EXPECT_THROW(set.addFace({0, 1, 2}, {}), PolygonSet::UndefinedNormal);
    // The products of these coordinates overflow, so no finite normal comes out.
    EXPECT_THROW(polygon({{0, 0}, {1e200, 0}, {1e200, 2e200}}), PolygonSet::UndefinedNormal);
    EXPECT_THROW(set.replaceFace(6, {0, 1, 2}), PolygonSet::BadIndex);
    EXPECT_THROW(set.replaceVertex(8, {}), PolygonSet::BadIndex);
    EXPECT_THROW(set.scale(-1.0), PolygonSet::BadParams);
    EXPECT_THROW(set.scale(std::nan("")), PolygonSet::BadParams);
    EXPECT_THROW(set.scale(INFINITY), PolygonSet::BadParams);
    EXPECT_THROW(set.scale(Vec3(1, 0, 1)), PolygonSet::BadParams);
    EXPECT_THROW(set.scale(Vec3(1, INFINITY, 1)), PolygonSet::BadParams);
    EXPECT_THROW(PolygonSet(set.vertices(), Faces{{0}, {1}}, {Vec3::K}), PolygonSet::BadParams);
    EXPECT_TRUE(set == unitCube());

    // The square of 1e-200 underflows to 0, so a plain division by the norm would fail. The call
    // returns the new number of faces, which makes 6 the index of this one.
    EXPECT_EQ(set.addFace({0, 1, 2}, {0, 0, 1e-200}), 7u);
    EXPECT_EQ(set.faceNormal(6), Vec3::K);
}

TEST(PolygonSet, RefusesToReadFaceNormalsThatItLacks) {
    PolygonSet cube = unitCube();
    // This constructor takes normals per vertex, which leaves the set without any per face.
    PolygonSet smooth(cube.vertices(), cube.vertices(), cube.faces());
    EXPECT_THROW(smooth.faceNormal(0), PolygonSet::BadIndex);
    EXPECT_THROW(smooth.volumeDistribution(), PolygonSet::BadIndex);
    EXPECT_THROW(smooth.split({Vec3()}, 1), PolygonSet::BadIndex);
    EXPECT_THROW(smooth.merge(cube), PolygonSet::BadIndex);
    EXPECT_THROW(cube.merge(smooth), PolygonSet::BadIndex);
    EXPECT_TRUE(cube == unitCube());

    smooth.transform({generalMotion(), {}});
    // Motion leaves the normals of the vertices as they were given.
    EXPECT_EQ(smooth.vertexNormals(), cube.vertices());
}

TEST(PolygonSet, GivesNoFaceTheNormalOfAnother) {
    PolygonSet const cube = unitCube();
    PolygonSet tooFew(cube.vertices(), cube.vertices(), cube.faces());
    // The new face has a normal and the six before it have none. Stored simply as the first in the
    // list, it would be read as that of face 0.
    EXPECT_EQ(tooFew.addFace({0, 1, 2}), 7u);
    EXPECT_THROW(tooFew.faceNormal(0), PolygonSet::BadIndex);

    // The surplus normal has no face. If the merge kept it, every normal of the cube would shift
    // by one face.
    PolygonSet tooMany(std::vector<Vec3>(), Faces(), std::vector{Vec3::I});
    tooMany.merge(cube);
    EXPECT_TRUE(tooMany == cube);
}

TEST(PolygonSet, TakesItsOwnDataAsArguments) {
    // One set gets references into its own lists, the other equal values from outside, and both
    // must end up the same.
    PolygonSet own = unitCube(), other = unitCube();
    own.merge(own);
    other.merge(unitCube());
    // The first face of the second copy: 0, 2, 3, 1, each raised by the 8 vertices already there.
    EXPECT_EQ(own.face(6), (PolygonSet::Face{8, 10, 11, 9}));
    own.addVertices(own.vertices());
    other.addVertices(std::vector(other.vertices()));
    own.addFace(own.face(0), own.faceNormal(0));
    other.addFace({0, 2, 3, 1});
    own.replaceVertex(0, {2, 3, 4});
    other.replaceVertex(0, {2, 3, 4});
    // The factor is vertex 0 itself, (2, 3, 4). Read again after that vertex was scaled, it would
    // be (4, 9, 16) for the rest.
    own.scale(own.vertex(0));
    other.scale(Vec3(2, 3, 4));
    EXPECT_TRUE(own == other);
}

TEST(PolygonSet, NormalsFollowTheFaces) {
    PolygonSet set = unitCube();
    set.transform({generalMotion(), {}});
    // Under unequal factors a normal does not scale like the vertices, so the tilted faces show
    // whether it was adjusted properly.
    set.scale(Vec3(2, 0.3, 5));
    EXPECT_TRUE(windsAboutNormals(set));
}

TEST(PolygonSet, IntegratesAPolyhedronWhereverItLies) {
    // Over the unit cube, x * x integrates to 1/3 and x * y to 1/4.
    LumpedDistribution<Traced> const exact(1, {0.5, 0.5, 0.5}, {1 / 3.0, 1 / 3.0, 1 / 3.0},
                                           {0.25, 0.25, 0.25});
    for (auto const& motion :
         {Transform3_T<Traced>(), generalMotion(), Transform3_T<Traced>({1e8, 0, -1e7})}) {
        PolygonSet cube = unitCube();
        cube.transform({motion, {}});
        EXPECT_TRUE(isNear(cube.volumeDistribution(), exact.transform(motion)));
    }
    EXPECT_TRUE(isNear(PolygonSet().volumeDistribution(), {}));
}

TEST(PolygonSet, TellsConvexFacesFromConcaveOnes) {
    // A dent of 1e-17 and a repeated corner do not make the face concave.
    EXPECT_TRUE(polygon({{0, 0}, {0.5, 1e-17}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}).isFaceConvex(0));
    EXPECT_FALSE(polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}).isFaceConvex(0));
    // The same L-shape, started at its inner corner and closed by repeating it, so that the
    // concave turn lies where the list wraps round.
    EXPECT_FALSE(polygon({{1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}, {1, 1}}).isFaceConvex(0));
    EXPECT_THROW(unitCube().isFaceConvex(6), PolygonSet::BadIndex);
}

TEST(PolygonSet, SplitsAlongTheBisector) {
    // The bisector is the plane x = 1. It cuts the triangle, of area 2, into 1.5 and 0.5.
    std::vector<Vec3> const centers{{-1, 0, 0}, {3, 0, 0}};
    struct Case {
        PolygonSet set;
        double left, right;
    };
    Case const cases[] = {
        {polygon({{0, 0}, {2, 0}, {0, 2}}), 1.5, 0.5},
        {polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}), 1, 1},
        {polygon({{0, 0}, {3, 0}, {3, 1}, {0.5, 1}, {0.5, 2}, {2, 2}, {2, 3}, {0, 3}}), 2.5, 3},
    };
    for (auto const& [set, left, right] : cases) {
        auto const pieces = set.split(centers, 8);
        ASSERT_EQ(pieces.size(), 2u);
        // Thin bands along the cuts are dropped.
        EXPECT_NEAR(area(pieces[0]), left, 1e-4);
        EXPECT_NEAR(area(pieces[1]), right, 1e-4);
        // Compared exactly: the cut through the lower edge must lie on the bisector without
        // rounding error.
        EXPECT_EQ(pieces[0].vertex(0), Vec3(1, 0, 0));
    }
    EXPECT_EQ(unitCube().split({Vec3()}, 0).at(0).faces(), unitCube().faces());
    EXPECT_THROW(unitCube().split({}, 0), std::out_of_range);
}

TEST(PolygonSet, RefusesToSplitAFaceWithoutArea) {
    std::vector<Vec3> const line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    for (PolygonSet::Face const& face : {PolygonSet::Face{0, 1, 3}, PolygonSet::Face{0, 1, 2, 3}}) {
        // The explicit normal lets a face without area be constructed, so the error must come from
        // the split.
        PolygonSet const flat(line, {face}, {Vec3::K});
        EXPECT_THROW(flat.split({{-1, 0, 0}, {4, 0, 0}}, 8), PolygonSet::UndefinedNormal) << face.size();
        // With a single centre there is nothing to cut, but the face is still refused.
        EXPECT_THROW(flat.split({{-1, 0, 0}}, 8), PolygonSet::UndefinedNormal) << face.size();
    }
}

TEST(PolygonSet, StopsSplittingWhereOnlyRoundingDecides) {
    // Three pieces meet inside the rectangle.
    auto const pieces = polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}})
                            .split({{0.1, 0.1, 0}, {1.1, 0.1 + 0.2, 0}, {0.4, 1.1, 0}}, 1000);
    // A dropped corner may be 1% of its triangle.
    EXPECT_NEAR(area(pieces.at(0)) + area(pieces.at(1)) + area(pieces.at(2)), 2, 0.02);

    // The triangle lies in the bisector of the last two centres.
    PolygonSet const triangle({{0.5, -0.5, 0.5}, {-1, -0.5, 0.5}, {0.5, -1, 0}}, Faces{{0, 1, 2}});
    for (PolygonSet const& piece :
         triangle.split({{1, 0.5, -0.5}, {-1, 1, 0}, {-1, 0.5, -0.5}, {1, -1, 0.5}, {1, -0.5, 0}}, 16))
        EXPECT_LT(piece.numFaces(), 1000u);
}

} // namespace
