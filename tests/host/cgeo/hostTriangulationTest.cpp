/*
 * Drives the triangulation interface and the class that answers queries about a finished
 * triangulation. Matrices are laid out column by column, and points and triangles are numbered
 * from 1. The tests add points with or without joining them, read back the numbering, and then ask
 * for the hull boundary, neighbours and attachments.
 */
#include <qarn2/host/cgeo/cgeo_CgalDelaunayTri2API.hpp>
#include <qarn2/host/cgeo/cgeo_OrphanTriRep.hpp>
#include <qarn2/host/runtime/Exception.hpp>

#include <gmock/gmock.h>

#include <cmath>

namespace {

using testing::ElementsAre;
using testing::IsNan;
using Values = std::vector<double>;

cgeo_CgalDelaunayTri2API triangulate(Values const& xThenY) {
    cgeo_CgalDelaunayTri2API delaunay;
    // The count is half the array, since all x come before all y.
    delaunay.AddPointsConstrainSequence(xThenY.data(), xThenY.size() / 2, nullptr);
    return delaunay;
}

// Passes the triangulation on as host matrices, as a caller would. With too few distinct points
// the triangle matrix has no rows, and the boundary must then come from the points alone.
Values hullBoundary(Values const& xThenY) {
    auto const delaunay = triangulate(xThenY);
    HqArrayPtr const triangles = hqArray_tag::doubleMatrix(delaunay.NumSimplices(), 3);
    HqArrayPtr const points = hqArray_tag::doubleMatrix(delaunay.NumVertices(), 2);
    delaunay.GetTriangulation(triangles->data());
    delaunay.GetPoints(points->data());
    return HqArrayPtr(cgeo_OrphanTriRep(triangles.get(), points.get(), 0).GetHullBoundary())->doubles();
}

TEST(DelaunayTri2, NumbersDistinctPointsAndThenCrossings) {
    // Points 2 and 3 are both (2, 2). The four distinct ones keep their order as 1 to 4, and the
    // crossing at (1, 1) becomes 5.
    auto delaunay = triangulate({0, 2, 2, 2, 0, /* y */ 0, 2, 2, 0, 2});
    // The refused call must leave the earlier points and triangles as they were, which the checks
    // below rely on.
    EXPECT_THROW(delaunay.AddPointsConstrainSequence(Values{1, NAN}.data(), 1, nullptr), qarn2::HostError);

    EXPECT_THAT(delaunay.GetDuplicates(), ElementsAre(testing::Pair(2, 3)));
    // All four triangles round the crossing are counted, but the domain holds just the two that
    // the loop encloses.
    EXPECT_EQ(delaunay.NumSimplices(), 4u);
    Values points(2 * delaunay.NumVertices()), triangles(3 * delaunay.NumDomainSimplices());
    delaunay.GetPoints(points.data());
    delaunay.GetDomainTriangulation(triangles.data());
    EXPECT_THAT(points, ElementsAre(0, 2, 2, 0, 1, /* y */ 0, 2, 0, 2, 1));
    // Read by columns, the triangles are 1, 5, 4 and 2, 5, 3.
    EXPECT_THAT(triangles, ElementsAre(1, 2, 5, 5, 4, 3));
}

TEST(DelaunayTri2, AddsPointsThatNothingJoins) {
    // Joined in this order, they would cross at (1, 1).
    cgeo_CgalDelaunayTri2API delaunay;
    Values const bowTie{0, 2, 2, 0, /* y */ 0, 2, 0, 2};
    delaunay.AddPoints(bowTie.data(), 4);
    EXPECT_THROW(delaunay.AddPoints(Values{1, NAN}.data(), 1), qarn2::HostError);
    EXPECT_EQ(delaunay.NumVertices(), 4u);
    EXPECT_EQ(delaunay.NumSimplices(), 2u);
    // With no segments nothing is enclosed, so the domain is empty although the points are
    // triangulated.
    EXPECT_EQ(delaunay.NumDomainSimplices(), 0u);

    // A sequence added later is joined by its own numbers, and encloses them.
    Values const frame{-1, 3, 3, -1, /* y */ -1, -1, 3, 3};
    // The frame gets numbers 5 to 8, and its segments have to join those and not points 1 to 4.
    delaunay.AddPointsConstrainSequence(frame.data(), 4, nullptr);
    Values points(2 * delaunay.NumVertices());
    delaunay.GetPoints(points.data());
    EXPECT_THAT(points, ElementsAre(0, 2, 2, 0, -1, 3, 3, -1, /* y */ 0, 2, 0, 2, -1, -1, 3, 3));
    // Eight points with four on the hull give 2 * 8 - 2 - 4 = 10 triangles, and all lie inside the
    // frame.
    EXPECT_EQ(delaunay.NumDomainSimplices(), 10u);
    EXPECT_EQ(delaunay.NumSimplices(), 10u);
}

TEST(OrphanTriRep, HullBoundaryRunsCounterClockwiseAlsoWithoutTriangles) {
    // Point 6 lies in the middle of the bottom edge and still belongs to the boundary; point 3 is
    // interior and does not.
    EXPECT_THAT(hullBoundary({0, 0, 1, 2, 2, 1, /* y */ 0, 2, 1, 2, 0, 0}), ElementsAre(1, 6, 5, 4, 2));
    // On a line the boundary is its two ends, (1, 0) and (1, 3). Repeated points shrink to the
    // first one, and no points give an empty list.
    EXPECT_THAT(hullBoundary({1, 1, 1, 1, /* y */ 2, 3, 0, 1}), ElementsAre(3, 2));
    EXPECT_THAT(hullBoundary({1, 1, /* y */ 2, 2}), ElementsAre(1));
    EXPECT_THAT(hullBoundary({}), ElementsAre());
}

TEST(OrphanTriRep, FindsNeighboursAndAttachments) {
    HqArrayPtr const points = hqArray_tag::doubleMatrix(5, 3);
    // Triangles 1, 2, 3 and 1, 3, 4 share the edge from 1 to 3. Point 5 is in neither.
    HqArrayPtr const triangles = hqArray_tag::doubleMatrix({1, 1, 2, 3, 3, 4}, 3);
    cgeo_OrphanTriRep const square(triangles.get(), points.get(), 0);
    // Column k holds the neighbour across from corner k, and NaN marks an open side. Triangle 1
    // meets triangle 2 across from its second corner, and triangle 2 meets it across from its
    // third.
    EXPECT_THAT(HqArrayPtr(square.GetNeighbours(0))->doubles(),
                ElementsAre(IsNan(), IsNan(), 2, IsNan(), IsNan(), 1));

    HqArrayPtr const attached(square.GetVertexAttachments(0));
    // Cells are indexed from 0, so cell 2 belongs to point 3, which is in both triangles, and cell
    // 4 to the loose point 5.
    EXPECT_THAT(attached->cell(2).doubles(), ElementsAre(1, 2));
    EXPECT_THAT(attached->cell(4).doubles(), ElementsAre());

    // Overwrites the first corner. Valid numbers are whole and run from 1 to 5, so each of these
    // has to be refused on construction.
    for (double const number : {0.0, 6.0, 1.5, double{NAN}}) {
        *triangles->data() = number;
        EXPECT_THROW(cgeo_OrphanTriRep(triangles.get(), points.get(), 0), qarn2::HostError);
    }
}

} // namespace
