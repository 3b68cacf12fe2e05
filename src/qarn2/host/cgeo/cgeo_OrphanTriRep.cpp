/*
 * Answers queries about a triangulation by working on corners: corner c belongs to triangle c / 3,
 * and facingCorners tells which corner lies across the edge opposite it. The constructor copies
 * and checks its input, and each query computes its answer afresh from those copies. Indexes count
 * from 0 inside and pass through hostNumber on the way out.
 */
#include <qarn2/host/cgeo/cgeo_OrphanTriRep.hpp>
#include <qarn2/host/cgeo/columnMajor.hpp>
#include <qarn2/host/cgeo/triangleAdjacency.hpp>
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/hqArrayApi.hpp>

#include <algorithm>
#include <limits>

using namespace qarn2::cgeo;

namespace {

double hostNumber(std::size_t index) {
    return static_cast<double>(index + 1);
}

} // namespace

// The members are initialised in the order of their declaration. pointCount_ must stay ahead of
// triangles_, since readTriangles checks against it.
cgeo_OrphanTriRep::cgeo_OrphanTriRep(hqArray_tag const* triangles, hqArray_tag const* points, long)
    : pointCount_(zqf::required(points).rows()), coordinates_(points->doubles()),
      triangles_(readTriangles(zqf::required(triangles), pointCount_)) {}

hqArray_tag* cgeo_OrphanTriRep::GetVertexAttachments(long) const {
    std::vector<std::vector<double>> attached(pointCount_);
    // Triangles are visited in ascending order, which leaves each point's list sorted without
    // further work.
    for (std::size_t t = 0; t < triangles_.size(); ++t)
        for (std::size_t const point : triangles_[t])
            attached[point].push_back(hostNumber(t));

    HqArrayPtr cells = hqArray_tag::cellMatrix(pointCount_, 1);
    for (std::size_t point = 0; point < pointCount_; ++point)
        cells->setCell(point, hqArray_tag::doubleMatrix(attached[point], attached[point].size()));
    return cells.release();
}

hqArray_tag* cgeo_OrphanTriRep::GetNeighbours(long) const {
    std::vector<std::size_t> const facing = facingCorners(triangles_);
    std::vector<double> table;
    // Fills the table column by column: first corner 0 of each triangle, then corner 1, then
    // corner 2. A facing corner 7 belongs to triangle 2, which the host knows as 3.
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t corner = k; corner < facing.size(); corner += 3)
            table.push_back(facing[corner] == noCorner ? std::numeric_limits<double>::quiet_NaN()
                                                       : hostNumber(facing[corner] / 3));
    return zqf::double_vector_to_hqarray(table, 3);
}

hqArray_tag* cgeo_OrphanTriRep::GetHullBoundary() const {
    if (coordinates_.size() != 2 * pointCount_)
        throw qarn2::HostError("Only a triangulation in the plane has a hull boundary");
    return zqf::double_vector_to_hqarray(triangles_.empty() ? endsOfLine() : boundaryLoop(), 1);
}

std::vector<double> cgeo_OrphanTriRep::boundaryLoop() const {
    std::vector<std::size_t> const facing = facingCorners(triangles_);
    std::map<std::size_t, std::size_t> successors;
    for (std::size_t corner = 0; corner < facing.size(); ++corner)
        if (facing[corner] == noCorner) {
            Triangle const& triangle = triangles_[corner / 3];
            // The edge opposite a corner runs from the next corner to the one after. For triangle
            // {0, 1, 2} with nothing across from corner 0, the successor of 1 is 2, which keeps
            // the triangle's direction.
            successors[triangle[(corner + 1) % 3]] = triangle[(corner + 2) % 3];
        }

    std::vector<double> loop;
    // The map is ordered, so the walk starts at the lowest number. Each edge is erased once used,
    // so the search fails and the walk ends on returning to the start.
    for (auto edge = successors.begin(); edge != successors.end();) {
        auto const [point, successor] = *edge;
        loop.push_back(hostNumber(point));
        successors.erase(edge);
        edge = successors.find(successor);
    }
    return loop;
}

std::vector<double> cgeo_OrphanTriRep::endsOfLine() const {
    std::vector<Point2> const points = readPoints<2>(coordinates_.data(), pointCount_);
    if (points.empty())
        return {};
    // Points compare by x and then y, so the extremes of collinear points are the ends of their
    // line, even a vertical one.
    auto const [low, high] = std::minmax_element(points.begin(), points.end());
    std::vector<double> ends{hostNumber(low - points.begin())};
    if (*high != *low)
        ends.push_back(hostNumber(high - points.begin()));
    return ends;
}
