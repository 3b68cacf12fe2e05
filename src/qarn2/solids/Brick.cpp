/*
 * Builds the boundary and the volume distribution of a brick centred on its own origin. Everything
 * rests on one numbering of the eight corners, in which each bit of the index selects the sign
 * along one axis. The tables of names, edges and faces refer to corners by that index, and only
 * the positions depend on the size.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/LineSegmentCurve.hpp>
#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/solids/Brick.hpp>
#include <qarn2/solids/axisEnds.hpp>

namespace qarn2::geom {
namespace {

namespace ids = qv::geometry::brick;
using detail::messageString;

// `start` and `end` are corner indices in the numbering of `placeVertices`.
struct Edge {
    std::size_t start;
    std::size_t end;
    std::u16string name;
};

struct Face {
    /// Counter-clockwise, seen from outside.
    std::array<std::size_t, 4> corners;
    std::u16string name;
};

// Listed by corner index, with x changing fastest. Index 6 is binary 110, so y and z are negative
// and x is positive.
std::array<std::u16string, 8> nameVertices() {
    return {
        messageString(ids::PlusXPlusYPlusZVertexName),   messageString(ids::MinuXPlusYPlusZVertexName),
        messageString(ids::PlusXMinusYPlusZVertexName),  messageString(ids::MinuXMinusYPlusZVertexName),
        messageString(ids::PlusXPlusYMinusZVertexName),  messageString(ids::MinuXPlusYMinusZVertexName),
        messageString(ids::PlusXMinusYMinusZVertexName), messageString(ids::MinuXMinusYMinusZVertexName),
    };
}

// The two corners of an edge differ in a single bit, and each edge runs from the negative to the
// positive end. The first four run along x, the next four along y and the last four along z. A
// name gives the signs on the two axes that stay fixed.
std::array<Edge, 12> describeEdges() {
    return {{
        {1, 0, messageString(ids::PlusYPlusZEdgeName)},
        {3, 2, messageString(ids::MinuYPlusZEdgeName)},
        {5, 4, messageString(ids::PlusYMinusZEdgeName)},
        {7, 6, messageString(ids::MinuYMinusZEdgeName)},
        {2, 0, messageString(ids::PlusZPlusXEdgeName)},
        {6, 4, messageString(ids::MinuZPlusXEdgeName)},
        {3, 1, messageString(ids::PlusZMinusXEdgeName)},
        {7, 5, messageString(ids::MinuZMinusXEdgeName)},
        {4, 0, messageString(ids::PlusXPlusYEdgeName)},
        {5, 1, messageString(ids::MinuXPlusYEdgeName)},
        {6, 2, messageString(ids::PlusXMinusYEdgeName)},
        {7, 3, messageString(ids::MinuXMinusYEdgeName)},
    }};
}

// `brep` pairs face i with centre i and normal i, so this order has to agree with that of
// `axisEnds` and `axisDirections`.
std::array<Face, 6> describeFaces() {
    return {{
        {{0, 2, 6, 4}, messageString(ids::PlusXFaceName)},
        {{1, 5, 7, 3}, messageString(ids::MinusXFaceName)},
        {{0, 4, 5, 1}, messageString(ids::PlusYFaceName)},
        {{2, 3, 7, 6}, messageString(ids::MinusYFaceName)},
        {{0, 1, 3, 2}, messageString(ids::PlusZFaceName)},
        {{4, 6, 7, 5}, messageString(ids::MinusZFaceName)},
    }};
}

std::array<Vector3_T<Traced>, 8> placeVertices(Vector3_T<Traced> const& half) {
    std::array<Vector3_T<Traced>, 8> vertices;
    // A set bit means the negative side, with bit 0 for x, bit 1 for y and bit 2 for z. For half
    // sizes (1, 2, 3), corner 5 is binary 101 and lies at (-1, 2, -3).
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = Vector3_T<Traced>::generate(
            [&](int axis) { return (i >> axis) & 1 ? -half.coord(axis) : half.coord(axis); });
    return vertices;
}

} // namespace

std::shared_ptr<BRep> Brick::brep() const {
    // These tables do not depend on the size, so they are made on the first call and shared by all
    // bricks.
    static auto const vertexNames = nameVertices();
    static auto const edges = describeEdges();
    static auto const faces = describeFaces();
    static auto const normals = detail::axisDirections();

    auto const half = Vector3_T<Traced>::generate([&](int axis) { return 0.5 * size_.coord(axis); });
    auto const vertices = placeVertices(half);
    auto const centres = detail::axisEnds(half);

    auto result = std::make_shared<BRep>();
    for (std::size_t i = 0; i < vertices.size(); ++i)
        result->addPoint(BRepPoint(vertices[i], vertexNames[i]));
    for (Edge const& edge : edges)
        result->addCurve(LineSegmentCurve(vertices[edge.start], vertices[edge.end], edge.name));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        auto const [a, b, c, d] = faces[i].corners;
        result->addSurface(PolygonalSurface({vertices[a], vertices[b], vertices[c], vertices[d]}, centres[i],
                                            normals[i], faces[i].name));
    }
    return result;
}

LumpedDistribution<Traced> Brick::volumeDistribution() const {
    auto const squares = size_ * size_;
    auto const volume = size_.coord(0) * size_.coord(1) * size_.coord(2);
    // Rolling the squares both ways and adding gives, for each axis, the sum of the squares of the
    // other two sizes. For size (1, 2, 3) the volume is 6 and the squares are (1, 4, 9), so the
    // moments are (13, 10, 5) times 0.5, or (6.5, 5, 2.5).
    return {true, volume, {}, (squares.roll(-1) + squares.roll(1)) * (volume / 12.0), {}};
}

} // namespace qarn2::geom
