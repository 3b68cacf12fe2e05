/*
 * Turns the polygon that a derived class writes through `getCrossSection_` into the B-rep and the
 * box of a prism. Both methods ask for the polygon anew, so they follow the derived object's
 * current state. The loop is raised and lowered by half the length, and each of its edges then
 * yields a side face, three curves and two points.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/boxAround.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/LineSegmentCurve.hpp>
#include <qarn2/sections/extrusionParts.hpp>
#include <qarn2/solids/ExtrusionI.hpp>

namespace qarn2::geom {
namespace {

namespace ids = qv::geometry::extrusion;

/// The top, bottom and side edges of one edge of the loop, and its two corners, under its number.
void addEdges(BRep& brep, detail::ExtrudedEdge const& edge, unsigned long number) {
    auto const name = [&](char const* id) { return detail::indexedMessageString(id, number); };
    brep.addCurve(LineSegmentCurve(edge.topStart, edge.topEnd, name(ids::TopCurveName)));
    brep.addCurve(LineSegmentCurve(edge.bottomStart, edge.bottomEnd, name(ids::BottomCurveName)));
    brep.addCurve(LineSegmentCurve(edge.bottomStart, edge.topStart, name(ids::SideCurveName)));
    // Only the corners at the start of the edge are added. Its end is the start of the next edge,
    // and would otherwise appear twice.
    brep.addPoint(BRepPoint(edge.topStart, name(ids::TopPointName)));
    brep.addPoint(BRepPoint(edge.bottomStart, name(ids::BottomPointName)));
}

} // namespace

std::shared_ptr<BRep> ExtrusionI::brep() const {
    detail::TracedLoop outer;
    std::vector<detail::TracedLoop> holes;
    getCrossSection_(outer, holes);
    auto result = std::make_shared<BRep>();
    // A derived class that allows holes has to build its B-rep another way, as `GeneralPrism`
    // does.
    if (!holes.empty())
        return result;

    auto const edges = detail::extrudedEdges(outer, 0.5 * length_);
    std::vector<Vector3_T<Traced>> top, bottom;
    for (auto const& edge : edges) {
        top.push_back(edge.topStart);
        bottom.push_back(edge.bottomStart);
    }
    // Seen from below, the loop runs clockwise. Reversing it makes the bottom run
    // counter-clockwise about its own normal, -z: corners 0, 1, 2 become 2, 1, 0.
    std::reverse(bottom.begin(), bottom.end());

    auto const& up = Vector3_T<Traced>::K;
    // The faces' names first, then those of the edges and corners.
    result->addSurface(PolygonalSurface(top, up, detail::messageString(ids::TopSurfaceName)));
    // Names count from 1 and edges from 0, so side 3 belongs to `edges[2]`.
    for (std::size_t i = 0; i < edges.size(); ++i)
        result->addSurface(edges[i].sideFace(detail::indexedMessageString(ids::SideSurfaceName, i + 1)));
    for (std::size_t i = 0; i < edges.size(); ++i)
        addEdges(*result, edges[i], i + 1);
    result->addSurface(PolygonalSurface(bottom, -up, detail::messageString(ids::BottomSurfaceName)));
    return result;
}

AlignedBoundingBox ExtrusionI::bBox() const {
    detail::TracedLoop outer;
    std::vector<detail::TracedLoop> holes;
    getCrossSection_(outer, holes);
    // Holes lie inside the outer loop and cannot widen the box, so they are left out.
    AlignedBoundingBox const flat = detail::boxAround(outer);
    return {{flat.minCorner(0), flat.minCorner(1), -length_ / 2.0},
            {flat.maxCorner(0), flat.maxCorner(1), length_ / 2.0}};
}

} // namespace qarn2::geom
