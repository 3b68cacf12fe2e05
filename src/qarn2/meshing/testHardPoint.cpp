/*
 * Checks that a point inserted into a flat square survives meshing as a node close to where it was
 * asked for.
 */
#include <qarn2/meshing/BrepSurfaceMesher.hpp>
#include <qarn2/meshing/hardPoints.hpp>
#include <qarn2/meshing/triangulatedBrep.hpp>
#include <qarn2/sections/GeneralPolygon.hpp>

namespace qarn2::geom {
namespace {

constexpr double minimumSize = 0.002;
constexpr double allowedOffset = 0.005;

bool becomesNode(std::shared_ptr<BRep>& brep, Vector3_T<Numeric> const& point) {
    std::size_t vertex = 0;
    if (!insertHardPointsInBRep(brep, point, vertex))
        return false;

    BrepSurfaceMesher mesher(brep, 0.0);
    mesher.setHmin(minimumSize);
    mesher.setFaceHardPoints({vertex});
    std::shared_ptr<MBMesh> mesh;
    if (!mesher.generateMesh(mesh))
        return false;

    int const node = mesh->getAssociativity()->getHardPointNodeMap().at(vertex);
    // A negative entry means no node to look up, and must not reach `nodePosition` as a huge
    // unsigned number.
    if (node < 0)
        return false;
    Vector3_T<Numeric> const offset = mesh->nodeAccessor()->nodePosition(node) - point;
    Vector3_T<Numeric> const allowed(allowedOffset, allowedOffset, allowedOffset);
    // Both signs are tested to bound the size of the offset: 0.006 fails the first comparison and
    // -0.006 the second.
    return allowed > offset && allowed > -offset;
}

} // namespace

void testHardPoint(std::vector<double> const& xyz, std::vector<bool>& results) {
    std::shared_ptr<BRep> square = getTriangulatedBrepForMeshing(std::make_shared<GeneralPolygon>());
    // The square is shared, so later points meet the vertices of earlier ones. An incomplete last
    // triple yields false: 7 numbers give three results.
    for (std::size_t i = 0; i < xyz.size(); i += 3)
        results.push_back(i + 3 <= xyz.size() && becomesNode(square, {xyz[i], xyz[i + 1], xyz[i + 2]}));
}

} // namespace qarn2::geom
