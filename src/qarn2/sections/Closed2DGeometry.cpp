/*
 * Holds what the sections share: the placement, the extruded box, and helpers that turn corner
 * loops into properties, triangles or B-reps. Questions for the host first turn the loops into
 * oriented numbers and then go through remembered answers. B-reps without holes are built straight
 * from the outer loop, while those with holes need the host's mesh as their face.
 */
#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/sections/Closed2DGeometry.hpp>
#include <qarn2/sections/hostAnswers.hpp>
#include <qarn2/sections/loopBreps.hpp>

namespace qarn2::geom {
namespace {

using Loop = Closed2DGeometry::Loop;

// The holes are taken by value, so the caller's list is untouched. The outer loop must lead,
// because corners are numbered through it first.
std::vector<Loop> allLoops(Loop const& outer, std::vector<Loop> holes) {
    holes.insert(holes.begin(), outer);
    return holes;
}

/// The triangles of a face with holes. A B-rep must not go without them: it would look whole, and enclose the
/// wrong volume.
PolygonSet faceMesh(Loop const& outer, std::vector<Loop> holes) {
    // An empty hole takes nothing away, but the host would refuse it.
    auto const isEmpty = [](Loop const& hole) { return hole.empty(); };
    holes.erase(std::remove_if(holes.begin(), holes.end(), isEmpty), holes.end());

    auto [mesh, isValid] =
        detail::cachedCrossSectionTriangulation(detail::orientedNumericLoops(outer, holes));
    // Both conditions are needed to throw: triangles that came with a negative verdict are still
    // used.
    if (!isValid && mesh.numFaces() == 0)
        throw PolygonalSurface::InvalidGeometry();
    // `mesh` is a structured binding, which a plain return would copy.
    return std::move(mesh);
}

} // namespace

std::shared_ptr<BRep> Closed2DGeometry::brep() const {
    std::shared_ptr<BRep> flat = brep_();
    // The motion is applied in place, so each `brep_` must return a B-rep of its own making; a
    // shared one would move again at every call.
    flat->transform(localToRef_);
    return flat;
}

AlignedBoundingBox Closed2DGeometry::symmetricallyExtrudedBBox(TracedValue<double> const& length) const {
    TracedValue<double> const half = length / 2.0;
    AlignedBoundingBox const box = bBox_();
    // Only x and y come from the flat box; the length alone sets z.
    return {{box.minCorner(0), box.minCorner(1), -half}, {box.maxCorner(0), box.maxCorner(1), half}};
}

Closed2DGeometry::GeometricProperties Closed2DGeometry::geometricProperties_(Loop const& outer,
                                                                             std::size_t n) {
    return geometricProperties_(outer, {}, n);
}

Closed2DGeometry::GeometricProperties
Closed2DGeometry::geometricProperties_(Loop const& outer, std::vector<Loop> const& holes, std::size_t n) {
    return detail::cachedSectionalProperties(detail::orientedNumericLoops(outer, holes), n);
}

PolygonSet Closed2DGeometry::triangulate_(Loop const& outer) {
    return triangulate_(outer, {});
}

PolygonSet Closed2DGeometry::triangulate_(Loop const& outer, std::vector<Loop> const& holes) {
    // The verdict on validity is dropped here; `isValid_` returns it from the same remembered
    // answer.
    return detail::cachedCrossSectionTriangulation(detail::orientedNumericLoops(outer, holes)).first;
}

bool Closed2DGeometry::isValid_(std::vector<Loop> const& loops) {
    // Without this check, `begin() + 1` and `front()` would be undefined on an empty list.
    if (loops.empty())
        return false;
    std::vector<Loop> const holes(loops.begin() + 1, loops.end());
    return detail::cachedCrossSectionTriangulation(detail::orientedNumericLoops(loops.front(), holes)).second;
}

std::shared_ptr<BRep> Closed2DGeometry::brep_(Loop const& outer) {
    return detail::flatBrep(outer, {outer});
}

std::shared_ptr<BRep> Closed2DGeometry::brep_(Loop const& outer, std::vector<Loop> const& holes) {
    // Without holes the loop itself becomes the face, so no numbers are needed and the dimensions
    // may stay expressions.
    if (holes.empty())
        return brep_(outer);
    return detail::flatBrep(faceMesh(outer, holes), allLoops(outer, holes));
}

std::shared_ptr<BRep> Closed2DGeometry::symmetricallyExtrudedBrep_(Loop const& outer,
                                                                   TracedValue<double> const& length) {
    return detail::extrudedBrep(outer, {outer}, length);
}

std::shared_ptr<BRep> Closed2DGeometry::symmetricallyExtrudedBrep_(Loop const& outer,
                                                                   std::vector<Loop> const& holes,
                                                                   TracedValue<double> const& length) {
    if (holes.empty())
        return symmetricallyExtrudedBrep_(outer, length);
    // The cap comes from the numeric mesh, but the edges and sides from the loops as given, in the
    // caller's direction.
    return detail::extrudedBrep(faceMesh(outer, holes), allLoops(outer, holes), length);
}

} // namespace qarn2::geom
