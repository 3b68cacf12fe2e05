/*
 * Triangulates a closed loop by constrained Delaunay triangulation and turns the resulting vertex
 * numbers into positions in the caller's list. Points go in with their repeats but vertices are
 * numbered without them, so a table links the two. A face in space is first projected onto its
 * plane.
 */
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/core/triangulateOutline.hpp>
#include <qarn2/host/cgeo/cgeo_CgalDelaunayTri2API.hpp>

namespace qarn2::geom::detail {
namespace {

/// For each of the triangulator's vertices, its position in the outline: it does not number repeated points.
std::vector<std::size_t> vertexPositions(cgeo_CgalDelaunayTri2API const& triangulator,
                                         std::size_t numPoints) {
    std::vector<bool> repeated(numPoints);
    // Point numbers start at 1. If the fourth of five points is a repeat, the table becomes 0, 1,
    // 2, 4, and vertex number 4 means position 4.
    for (auto const& duplicate : triangulator.GetDuplicates())
        repeated[duplicate.second - 1] = true;
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < numPoints; ++i)
        if (!repeated[i])
            positions.push_back(i);
    return positions;
}

} // namespace

std::vector<PolygonSet::Face> triangulateOutline(std::vector<Vector2_T<Numeric>> const& outline) {
    cgeo_CgalDelaunayTri2API triangulator;
    triangulator.AddPointsConstrainSequence(loopToColumnMajor(outline).data(), outline.size(), nullptr);
    std::vector<std::size_t> const positions = vertexPositions(triangulator, outline.size());
    // A crossing of edges adds a vertex that matches no outline point, so the table has no entry
    // for it.
    if (triangulator.NumVertices() > positions.size())
        throw PolygonSet::BadVertexSequence();

    std::size_t const count = triangulator.NumDomainSimplices();
    std::vector<double> numbers(3 * count);
    triangulator.GetDomainTriangulation(numbers.data());
    std::vector<PolygonSet::Face> triangles(count);
    // The numbers come column by column: with two triangles, entries 0, 2 and 4 are the corners of
    // the first.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        triangles[i % count].push_back(positions[static_cast<std::size_t>(numbers[i]) - 1]);
    return triangles;
}

std::vector<PolygonSet::Face> triangulateFace(PolygonSet const& set, std::size_t i) {
    Vector3_T<Numeric> u, v, normal;
    set.faceNormal(i).compOrthogonalBasis(u, v, normal);
    PolygonSet::Face const& face = set.face(i);
    std::vector<Vector2_T<Numeric>> outline;
    for (std::size_t const index : face)
        outline.emplace_back(set.vertex(index).dot(u), set.vertex(index).dot(v));

    // The outline follows the order of the face, so its positions also index the face.
    std::vector<PolygonSet::Face> triangles = triangulateOutline(outline);
    for (PolygonSet::Face& triangle : triangles)
        for (std::size_t& corner : triangle)
            corner = face[corner];
    return triangles;
}

} // namespace qarn2::geom::detail
