/*
 * Splits the convex hull of flat x, y pairs into a left and a right chain. A Delaunay
 * triangulation supplies the hull as a counter-clockwise loop, whose lowest and highest points
 * then mark where the chains begin and end. The right chain runs upwards and the left one
 * downwards, so level edges at the bottom and top belong to neither.
 */
#include <qarn2/host/cgeo/cgeo_CgalDelaunayTri2API.hpp>
#include <qarn2/host/cgeo/cgeo_OrphanTriRep.hpp>
#include <qarn2/spatial/BoundingVolume.hpp>

namespace qarn2::geom {
namespace {

using Loop = std::vector<Vector2_T<Numeric>>;

/// The boundary of the points' hull, counter-clockwise from the first of them on it.
Loop hullBoundary(std::vector<double> const& points) {
    cgeo_CgalDelaunayTri2API delaunay;
    delaunay.AddPoints(points.data(), points.size() / 2);
    HqArrayPtr const triangles = hqArray_tag::doubleMatrix(delaunay.NumSimplices(), 3);
    HqArrayPtr const vertices = hqArray_tag::doubleMatrix(delaunay.NumVertices(), 2);
    delaunay.GetTriangulation(triangles->data());
    delaunay.GetPoints(vertices->data());

    // The boundary's numbers refer to the triangulation's own vertices, so they are looked up
    // there and not in `points`.
    HqArrayPtr const numbers(cgeo_OrphanTriRep(triangles.get(), vertices.get(), 0).GetHullBoundary());
    Loop boundary;
    BoundingVolume::HullIndicesToPoints(*vertices, *numbers, boundary);
    return boundary;
}

void appendChain(Loop const& loop, std::size_t first, std::size_t last,
                 std::vector<TracedValue<double>>& chain) {
    // The end test follows the append, so both ends are included and equal ends give one point. In
    // a loop of 5, a chain from 3 to 1 visits 3, 4, 0 and 1.
    for (std::size_t i = first;; i = (i + 1) % loop.size()) {
        chain.emplace_back(loop[i].coord(0));
        chain.emplace_back(loop[i].coord(1));
        if (i == last)
            return;
    }
}

} // namespace

void BoundingVolume::Compute2DConvexHull(std::vector<double> const& points,
                                         std::vector<TracedValue<double>>& leftChain,
                                         std::vector<TracedValue<double>>& rightChain) const {
    Loop const boundary = hullBoundary(points);
    if (boundary.empty())
        return;
    std::less<> const lessThan;
    std::greater<> const greaterThan;
    // For the loop (0,0), (1,0), (1,1), (0,1) the four positions are 1, 2, 0 and 3. At a single
    // topmost or lowest point both chains share it.
    std::size_t const lowRight = FindExtremePoint(boundary, lessThan, false);
    std::size_t const highRight = FindExtremePoint(boundary, greaterThan, false);
    std::size_t const lowLeft = FindExtremePoint(boundary, lessThan, true);
    std::size_t const highLeft = FindExtremePoint(boundary, greaterThan, true);
    appendChain(boundary, lowRight, highRight, rightChain);
    appendChain(boundary, highLeft, lowLeft, leftChain);
}

void BoundingVolume::HullIndicesToPoints(hqArray_tag const& points, hqArray_tag const& boundary,
                                         Loop& boundaryPoints) {
    for (double const number : boundary.doubles()) {
        // Boundary numbers count from 1, rows from 0.
        std::size_t const row = static_cast<std::size_t>(number) - 1;
        boundaryPoints.emplace_back(points.at(row, 0), points.at(row, 1));
    }
}

std::size_t BoundingVolume::FindExtremePoint(Loop const& points,
                                             std::function<bool(double, double)> const& isBetter,
                                             bool tiesToSmallerX) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double const x = points[i].coord(0), bestX = points[best].coord(0);
        double const y = points[i].coord(1), bestY = points[best].coord(1);
        // The tolerance grows with the height: ten epsilons at 0, a thousand at 99. Within it only
        // x decides, even if y is slightly worse.
        bool const isTie = std::abs(y - bestY) < (std::abs(bestY) + 1) * (10 * zqf_get_eps());
        bool const winsTie = tiesToSmallerX ? x < bestX : x > bestX;
        if (isTie ? winsTie : isBetter(y, bestY))
            best = i;
    }
    return best;
}

} // namespace qarn2::geom
