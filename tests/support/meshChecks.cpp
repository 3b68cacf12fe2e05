/*
 * Finds topological and geometric faults in triangle and tetrahedron meshes by sorting their
 * directed edges and oriented faces. Where two elements meet with consistent orientation, the
 * shared edge or face occurs once in each direction, so a duplicate or an item without its reverse
 * reveals a fault. The checks build on each other: array shape and node range come first, then
 * positive size, then the sorted lists. A tetrahedral mesh has its unshared faces passed on to the
 * check for closed surfaces.
 */
#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qarn2::test {
namespace {

using Positions = meshkit::dense2D<double>;
using Elements = meshkit::dense2D<unsigned>;
using Edge = std::array<unsigned, 2>;
using Face = std::array<unsigned, 3>;

template <std::size_t Count>
std::string describe(std::array<unsigned, Count> const& nodes) {
    std::string text;
    for (unsigned node : nodes)
        text += (text.empty() ? "(" : ", ") + std::to_string(node);
    return text + ")";
}

// Runs before any coordinate is read, since the measures index positions by these nodes. Further
// rows, as in quadratic elements, are allowed, and their nodes must be in range too.
std::string arrayFault(Positions const& positions, Elements const& elements, std::size_t corners) {
    if (positions.rows() != 3 || elements.rows() < corners || elements.cols() == 0)
        return "the arrays are empty or have the wrong number of rows";
    for (std::size_t e = 0; e < elements.cols(); ++e)
        for (std::size_t row = 0; row < elements.rows(); ++row)
            if (elements(row, e) >= positions.cols())
                return "element " + std::to_string(e) + " has a node out of range";
    return {};
}

/// The face turned so that its lowest node comes first, which keeps its orientation.
Face canonical(Face face) {
    // A rotation gives equal faces one spelling: (7, 2, 5) becomes (2, 5, 7), while its mirror
    // image stays distinct.
    std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
    return face;
}

Face reversed(Face const& face) {
    // Keeps the first node in place, so the reverse of a canonical face is canonical too: (2, 5,
    // 7) gives (2, 7, 5).
    return {face[0], face[2], face[1]};
}

template <class T>
std::vector<T> sorted(std::vector<T> items) {
    std::sort(items.begin(), items.end());
    return items;
}

// Triangle (0, 1, 2) gives 0 to 1, 1 to 2 and 2 to 0. The result is sorted because the callers
// look for adjacent duplicates and search by bisection.
std::vector<Edge> directedEdges(Elements const& triangles) {
    std::vector<Edge> edges;
    for (std::size_t t = 0; t < triangles.cols(); ++t)
        for (std::size_t i = 0; i < 3; ++i)
            edges.push_back({triangles(i, t), triangles((i + 1) % 3, t)});
    return sorted(std::move(edges));
}

std::vector<Face> outwardFaces(Elements const& tetrahedra) {
    std::vector<Face> faces;
    for (std::size_t t = 0; t < tetrahedra.cols(); ++t) {
        unsigned const a = tetrahedra(0, t), b = tetrahedra(1, t), c = tetrahedra(2, t), d = tetrahedra(3, t);
        // In a tetrahedron of positive volume these four windings face outward, so two neighbours
        // list their common face in opposite windings.
        for (Face const& face : {Face{b, c, d}, Face{a, d, c}, Face{a, b, d}, Face{a, c, b}})
            faces.push_back(canonical(face));
    }
    return sorted(std::move(faces));
}

// Expects sorted canonical faces, as the bisection relies on both. The result keeps their order
// and is sorted as well.
std::vector<Face> unshared(std::vector<Face> const& faces) {
    std::vector<Face> result;
    for (Face const& face : faces)
        if (!std::binary_search(faces.begin(), faces.end(), reversed(face)))
            result.push_back(face);
    return result;
}

Elements table(std::vector<Face> const& faces) {
    std::vector<unsigned> nodes;
    for (Face const& face : faces)
        nodes.insert(nodes.end(), face.begin(), face.end());
    // The nodes lie face after face, so that each face becomes one column of three.
    return {3, std::move(nodes)};
}

} // namespace

std::string surfaceFault(Positions const& positions, Elements const& triangles) {
    if (auto fault = arrayFault(positions, triangles, 3); !fault.empty())
        return fault;
    // Negated so that an area of NaN counts as a fault.
    for (std::size_t t = 0; t < triangles.cols(); ++t)
        if (!(triangleArea(positions, triangles, t) > 0))
            return "triangle " + std::to_string(t) + " has no area";
    auto const edges = directedEdges(triangles);
    // A repeat means that two neighbours wind against each other or that more than two triangles
    // meet at the edge.
    if (auto const twice = std::adjacent_find(edges.begin(), edges.end()); twice != edges.end())
        return "edge " + describe(*twice) + " is run through twice in one direction";
    return {};
}

std::string closedSurfaceFault(Positions const& positions, Elements const& triangles) {
    if (auto fault = surfaceFault(positions, triangles); !fault.empty())
        return fault;
    // No directed edge repeats after `surfaceFault`, so finding the reverse of each pairs them up
    // one to one.
    auto const edges = directedEdges(triangles);
    for (Edge const& edge : edges)
        if (!std::binary_search(edges.begin(), edges.end(), Edge{edge[1], edge[0]}))
            return "the surface is open at edge " + describe(edge);
    return {};
}

std::string tetMeshFault(Positions const& positions, Elements const& tetrahedra) {
    if (auto fault = arrayFault(positions, tetrahedra, 4); !fault.empty())
        return fault;
    for (std::size_t t = 0; t < tetrahedra.cols(); ++t)
        if (!(tetVolume(positions, tetrahedra, t) > 0))
            return "tetrahedron " + std::to_string(t) + " is not positive";
    auto const faces = outwardFaces(tetrahedra);
    // Sorting has put equal faces side by side. Equal winding means that both tetrahedra lie on
    // the same side of the face.
    if (auto const twice = std::adjacent_find(faces.begin(), faces.end()); twice != faces.end())
        return "face " + describe(*twice) + " has two tetrahedra on one side";
    auto const fault = closedSurfaceFault(positions, table(unshared(faces)));
    return fault.empty() ? fault : "on the boundary, " + fault;
}

std::string fillingFault(Positions const& positions, Elements const& tetrahedra, Elements const& triangles) {
    for (auto const& fault : {tetMeshFault(positions, tetrahedra), arrayFault(positions, triangles, 3)})
        if (!fault.empty())
            return fault;

    // Negative if the triangles face inward. They are then reversed below to match the outward
    // faces of the tetrahedra.
    double const enclosed = measureSurface(positions, triangles).volume;
    std::vector<Face> given;
    for (std::size_t t = 0; t < triangles.cols(); ++t) {
        Face const face = canonical({triangles(0, t), triangles(1, t), triangles(2, t)});
        given.push_back(enclosed < 0 ? reversed(face) : face);
    }
    // Both lists are canonical and sorted, so neither the order of the triangles nor their
    // starting node matters.
    if (sorted(std::move(given)) != unshared(outwardFaces(tetrahedra)))
        return "the boundary is not the given triangles";

    // Positive, since each tetrahedron has passed `tetMeshFault`, so it is compared with the
    // magnitude of the enclosed volume.
    double const filled = measureTetMesh(positions, tetrahedra).volume;
    // Both sums cancel heavily on thin solids.
    if (!(std::abs(filled - std::abs(enclosed)) <= 1e-8 * filled))
        return "the volume is not that which the triangles enclose";
    return {};
}

// Checks nothing itself: the array needs four rows, and the faces point outward only for positive
// tetrahedra.
Elements boundaryOf(Elements const& tetrahedra) {
    return table(unshared(outwardFaces(tetrahedra)));
}

} // namespace qarn2::test
