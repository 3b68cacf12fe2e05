/*
 * Holds a triangle mesh as a table of corners and refines it by splitting edges and flipping back
 * towards Delaunay. Corner 3t + k belongs to triangle t, and `facing_` links it both ways with the
 * corner across its opposite edge. Refinement works through a growing queue of triangles; each
 * split adds a vertex, tests the edges around it, and queues the triangles it touched.
 */
#include <qarn2/host/cgeo/triangleAdjacency.hpp>
#include <qarn2/host/functions/SectionMesh.hpp>

#include <algorithm>
#include <numeric>

namespace qarn2::functions {
namespace {

/// A boundary edge of this part of a diagonal's length is split in its place.
constexpr double nearlyAsLong = 0.8;
/// A margin far above rounding, so that no edge between cocircular points is flipped back and forth.
constexpr double cocircular = 1e-9;

double cross(Eigen::Vector2d const& a, Eigen::Vector2d const& b) {
    return a.x() * b.y() - a.y() * b.x();
}

} // namespace

SectionMesh::SectionMesh(Loops const& loops, std::vector<Triangle> const& triangles) {
    for (std::size_t loop = 0; loop < loops.size(); ++loop)
        for (auto const& [x, y] : loops[loop]) {
            // Points are numbered loop after loop, and the triangles must use the same numbers:
            // after a loop of four, the next loop starts at 4.
            points_.emplace_back(x, y);
            loops_.push_back(static_cast<int>(loop));
        }
    for (Triangle const& triangle : triangles)
        for (std::size_t const corner : triangle)
            vertices_.push_back(static_cast<int>(corner));
    for (std::size_t const corner : cgeo::facingCorners(triangles))
        facing_.push_back(corner == cgeo::noCorner ? none : static_cast<int>(corner));
}

double SectionMesh::area(int triangle) const {
    int const widest = longestEdge(triangle);
    // Crossing the two shorter edges keeps the products, and so their rounding, small. The result
    // is positive for a counter-clockwise triangle.
    return cross(edge(next(widest)), edge(previous(widest))) / 2;
}

bool SectionMesh::isUpright() const {
    for (int triangle = 0; triangle < triangleCount(); ++triangle)
        if (!(area(triangle) > 0))
            return false;
    return true;
}

double SectionMesh::angle(int corner) const {
    Eigen::Vector2d const out = edge(previous(corner)), back = -edge(next(corner));
    return std::atan2(cross(out, back), out.dot(back));
}

void SectionMesh::refine(std::vector<double> pieces, std::vector<double> const& sizes, int maxTriangles) {
    auto const isTooWide = [&](int corner) {
        return vertex(corner) < static_cast<int>(sizes.size()) &&
               diameter(corner / 3) > sizes[vertex(corner)];
    };
    // Pieces are rounded to the nearest power of two.
    auto const needsSplit = [&](int t) {
        // Each split halves the pieces: 2.8 stops at 1.4 after one split, while 3 goes through 1.5
        // to 0.75 after two.
        return pieces_[t] > std::sqrt(2.0) || isTooWide(3 * t) || isTooWide(3 * t + 1) ||
               isTooWide(3 * t + 2);
    };
    pieces_ = std::move(pieces);
    changedTriangles_.resize(triangleCount());
    std::iota(changedTriangles_.begin(), changedTriangles_.end(), 0);
    // The queue grows during the loop, hence the index. An inner split adds two triangles, so the
    // count can end one above `maxTriangles`.
    for (std::size_t i = 0; i < changedTriangles_.size() && triangleCount() < maxTriangles; ++i)
        if (int const triangle = changedTriangles_[i]; needsSplit(triangle)) {
            splitEdge(edgeToSplit(triangle));
            // The edge split may belong to another triangle, so this one is looked at again.
            changedTriangles_.push_back(triangle);
        }
}

int SectionMesh::longestEdge(int triangle) const {
    return std::max({3 * triangle, 3 * triangle + 1, 3 * triangle + 2},
                    [this](int a, int b) { return edge(a).squaredNorm() < edge(b).squaredNorm(); });
}

int SectionMesh::edgeToSplit(int triangle) const {
    int corner = longestEdge(triangle);
    while (facing(corner) != none) {
        double const squaredLength = edge(corner).squaredNorm();
        // The middle of a diagonal across a thin wall would only flatten the triangles there.
        for (int const beside :
             {next(corner), previous(corner), next(facing(corner)), previous(facing(corner))})
            if (facing(beside) == none &&
                edge(beside).squaredNorm() > nearlyAsLong * nearlyAsLong * squaredLength)
                return beside;
        int const onward = longestEdge(facing(corner) / 3);
        // Only a strictly longer edge leads onward, so the walk cannot circle. It ends at the
        // boundary or at an edge that is longest on both sides.
        if (!(edge(onward).squaredNorm() > squaredLength))
            break;
        corner = onward;
    }
    return corner;
}

void SectionMesh::splitEdge(int corner) {
    int const middle = vertexCount();
    int const across = facing(corner);
    // Must come before `splitTriangle`, which puts the new vertex in place of one end.
    Eigen::Vector2d const position = (point(next(corner)) + point(previous(corner))) / 2;
    points_.push_back(position);
    loops_.push_back(across == none ? loopOf(vertex(next(corner))) : none);

    int const twin = splitTriangle(corner, middle);
    std::vector<int> suspects{previous(corner), next(twin)}; // the corners at the new vertex
    if (across != none) {
        int const twinAcross = splitTriangle(across, middle);
        // The two sides run along the edge in opposite directions, so each first half meets the
        // other side's second half.
        join(corner, twinAcross);
        join(twin, across);
        suspects.insert(suspects.end(), {previous(across), next(twinAcross)});
    }
    while (!suspects.empty()) {
        int const suspect = suspects.back();
        suspects.pop_back();
        if (isDelaunay(suspect)) {
            changedTriangles_.push_back(suspect / 3);
        } else {
            // The flip leaves the new vertex at both of these corners. The second has to be found
            // first, as the flip changes what `suspect` faces.
            suspects.insert(suspects.end(), {suspect, previous(facing(suspect))});
            flip(suspect);
        }
    }
}

/// Turns (a, b, c) into (a, b, middle), adds (a, middle, c), and returns the corner a of that.
int SectionMesh::splitTriangle(int corner, int middle) {
    int const twin = cornerCount();
    vertices_.insert(vertices_.end(), {vertex(corner), middle, vertex(previous(corner))});
    facing_.resize(vertices_.size(), none);
    vertices_[previous(corner)] = middle;
    pieces_[corner / 3] /= 2;
    pieces_.push_back(pieces_[corner / 3]);
    // Hands the outer edge (c, a) to the new triangle before the next join overwrites that link.
    join(next(twin), facing(next(corner)));
    join(previous(twin), next(corner));
    return twin;
}

bool SectionMesh::isDelaunay(int corner) const {
    int const across = facing(corner);
    if (across == none)
        return true;
    // The sine of the sum of the two angles that face the edge.
    Eigen::Vector2d const a = edge(previous(corner)), b = -edge(next(corner));
    Eigen::Vector2d const c = edge(previous(across)), d = -edge(next(across));
    // The sum has the sign of sin(first angle + second angle), negative once they exceed 180
    // degrees together. Two right angles give 0, and the edge stays.
    double const first = cross(a, b) * c.dot(d), second = a.dot(b) * cross(c, d);
    // Both triangles that a flip would make need a positive area; otherwise the edge is kept even
    // if the angles are too wide.
    bool const staysUpright = cross(d, a) > 0 && cross(b, c) > 0;
    return first + second >= -cocircular * (std::abs(first) + std::abs(second)) || !staysUpright;
}

/// Turns (a, b, c) and (d, c, b) into (a, b, d) and (d, c, a).
void SectionMesh::flip(int corner) {
    int const across = facing(corner);
    // Both outer links are read before the joins below replace them. The edges (a, b) and (d, c)
    // stay opposite the same corners and need no join.
    int const beyondCa = facing(next(corner)), beyondBd = facing(next(across));
    vertices_[previous(corner)] = vertex(across);
    vertices_[previous(across)] = vertex(corner);
    // Sharing evenly keeps the total: 3 and 1 become 2 and 2.
    pieces_[corner / 3] = pieces_[across / 3] = (pieces_[corner / 3] + pieces_[across / 3]) / 2;
    join(corner, beyondBd);
    join(across, beyondCa);
    join(next(corner), next(across));
}

void SectionMesh::join(int corner, int other) {
    facing_[corner] = other;
    if (other != none)
        facing_[other] = corner;
}

} // namespace qarn2::functions
