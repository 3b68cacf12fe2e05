/*
 * Assembles the surfaces, curves and points of a flat or an extruded section. The face supplies
 * only the flat surface or the two caps, while the loops supply everything on the boundary.
 * Overloads hide whether the face is a polygon or a mesh, so that one template builds each kind of
 * B-rep for both. A single running number, starting at 1 and passed by reference from loop to
 * loop, keeps the indexed names distinct.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/features/LineSegmentCurve.hpp>
#include <qarn2/features/MeshSurface.hpp>
#include <qarn2/sections/extrusionParts.hpp>
#include <qarn2/sections/loopBreps.hpp>

namespace qarn2::geom::detail {
namespace {

namespace ids = qv::geometry::closed2dgeometry;

PolygonalSurface surfaceOf(TracedLoop const& face, Vector3_T<Traced> const& normal,
                           std::u16string const& name) {
    return {loopTo3D(face), normal, name};
}

// The canonical point and direction are set explicitly, with names of their own, as the mesh is
// built from its triangles and a name alone.
MeshSurface surfaceOf(PolygonSet const& face, Vector3_T<Traced> const& normal, std::u16string const& name) {
    MeshSurface surface(face, true, name);
    surface.setCanonicalPoint({}, messageString(ids::RefPoint));
    surface.setCanonicalDirection(normal, messageString(ids::Normal));
    return surface;
}

// Reversing the corners makes the polygon counter-clockwise for a viewer below it: 0, 1, 2, 3
// becomes 3, 2, 1, 0.
TracedLoop seenFromBelow(TracedLoop const& face) {
    return {face.rbegin(), face.rend()};
}

// The vertices keep their indices. Each triangle is turned over by swapping its last two corners,
// so 0, 1, 2 becomes 0, 2, 1.
PolygonSet seenFromBelow(PolygonSet const& face) {
    PolygonSet flipped(face.vertices());
    // The normal is given, because the corners of a sliver do not determine one.
    for (PolygonSet::Face const& triangle : face.faces())
        flipped.addFace({triangle[0], triangle[2], triangle[1]}, {0.0, 0.0, -1.0});
    return flipped;
}

// Expects the face in z = 0, already wound to suit `normal`, since the move to height `z` does not
// turn it over.
template <class Face>
auto makeCap(Face const& face, char const* prefix, Vector3_T<Traced> const& normal,
             TracedValue<double> const& z) {
    return moved(surfaceOf(face, normal, prefixedName(prefix, ids::SurfaceName)), raisedTo(z));
}

// Corner i and the edge that leaves it share a number. After an outer loop with four corners,
// which uses 1 to 4, the first hole starts at 5.
void addLoopEdgesAndVertices(std::vector<Vector3_T<Traced>> const& loop, std::size_t& number, BRep& brep) {
    for (std::size_t i = 0; i < loop.size(); ++i, ++number) {
        Vector3_T<Traced> const& next = loop[(i + 1) % loop.size()];
        brep.addCurve(LineSegmentCurve(loop[i], next, indexedMessageString(ids::CurveNameN, number)));
        brep.addPoint(BRepPoint(loop[i], indexedMessageString(ids::PointNameN, number)));
    }
}

void addExtrudedLoopFeatures(TracedValue<double> const& halfLength, TracedLoop const& loop,
                             std::size_t& number, BRep& brep) {
    // Captures `number` by reference, so the names follow the increment at the end of each pass.
    auto const name = [&](char const* prefix, char const* id) {
        return prefixedIndexedName(prefix, id, number);
    };
    for (ExtrudedEdge const& edge : extrudedEdges(loop, halfLength)) {
        brep.addCurve(LineSegmentCurve(edge.topStart, edge.topEnd, name(ids::TopPrefix, ids::CurveNameN)));
        brep.addPoint(BRepPoint(edge.topStart, name(ids::TopPrefix, ids::PointNameN)));
        brep.addCurve(
            LineSegmentCurve(edge.bottomStart, edge.bottomEnd, name(ids::BotPrefix, ids::CurveNameN)));
        brep.addPoint(BRepPoint(edge.bottomStart, name(ids::BotPrefix, ids::PointNameN)));
        brep.addSurface(edge.sideFace(name(ids::SidePrefix, ids::SurfaceNameN)));
        // Each pass adds only the upright at the edge's start. The one at its end is the start of
        // the next edge, so no upright is added twice.
        brep.addCurve(
            LineSegmentCurve(edge.bottomStart, edge.topStart, name(ids::SidePrefix, ids::CurveNameN)));
        // Advanced once for the whole group: the curves, points and side face of one edge differ
        // in prefix or kind, not in number.
        ++number;
    }
}

template <class Face>
std::shared_ptr<BRep> buildFlat(Face const& face, std::vector<TracedLoop> const& loops) {
    auto brep = std::make_shared<BRep>();
    brep->addSurface(surfaceOf(face, Vector3_T<Traced>::K, messageString(ids::SurfaceName)));
    std::size_t number = 1;
    for (TracedLoop const& loop : loops)
        addLoopEdgesAndVertices(loopTo3D(loop), number, *brep);
    return brep;
}

// The side faces look to the right of their edges. They face away from the material only if the
// outer loop runs counter-clockwise and the holes clockwise. Neither this nor whether the loops
// bound `face` is checked here.
template <class Face>
std::shared_ptr<BRep> buildExtruded(Face const& face, std::vector<TracedLoop> const& loops,
                                    TracedValue<double> const& length) {
    // The solid is centred on z = 0: a length of 3 puts the caps at 1.5 and -1.5.
    TracedValue<double> const halfLength = 0.5 * length;
    auto brep = std::make_shared<BRep>();
    brep->addSurface(makeCap(face, ids::TopPrefix, Vector3_T<Traced>::K, halfLength));
    // The reversed winding and the negated normal belong together. With only one of them, the
    // cap's corner order would contradict its direction.
    brep->addSurface(makeCap(seenFromBelow(face), ids::BotPrefix, -Vector3_T<Traced>::K, -halfLength));
    std::size_t number = 1;
    for (TracedLoop const& loop : loops)
        addExtrudedLoopFeatures(halfLength, loop, number, *brep);
    return brep;
}

} // namespace

std::shared_ptr<BRep> flatBrep(TracedLoop const& face, std::vector<TracedLoop> const& loops) {
    return buildFlat(face, loops);
}

std::shared_ptr<BRep> flatBrep(PolygonSet const& face, std::vector<TracedLoop> const& loops) {
    return buildFlat(face, loops);
}

std::shared_ptr<BRep> extrudedBrep(TracedLoop const& face, std::vector<TracedLoop> const& loops,
                                   TracedValue<double> const& length) {
    return buildExtruded(face, loops, length);
}

std::shared_ptr<BRep> extrudedBrep(PolygonSet const& face, std::vector<TracedLoop> const& loops,
                                   TracedValue<double> const& length) {
    return buildExtruded(face, loops, length);
}

} // namespace qarn2::geom::detail
