/*
 * Tests a face for convexity by walking its edges and comparing the side to which successive ones
 * turn, seen against the face normal. Tolerances scale with the face's bounding box.
 */
#include <qarn2/core/PolygonSet.hpp>

#include <optional>

namespace qarn2::geom {
namespace {

using Vector = Vector3_T<Numeric>;

// Reads the first corner unconditionally, so the face must not be empty.
double boxDiagonal(PolygonSet const& set, PolygonSet::Face const& face) {
    Vector lower = set.vertex(face.front());
    Vector upper = lower;
    for (std::size_t const index : face) {
        Vector const& vertex = set.vertex(index);
        lower = Vector::generate([&](int i) { return std::min(lower.coord(i), vertex.coord(i)); });
        upper = Vector::generate([&](int i) { return std::max(upper.coord(i), vertex.coord(i)); });
    }
    return (upper - lower).norm();
}

} // namespace

bool PolygonSet::isFaceConvex(std::size_t i) const {
    Face const& corners = face(i);
    Vector const& normal = faceNormal(i);
    std::size_t const count = corners.size();
    if (count <= 3)
        return true;

    // Edges are compared by squared length, and a turn is a product of two lengths, so both use
    // the squared tolerance. A diagonal of 10 gives 1e-7 and 1e-14.
    double const tolerance = boxDiagonal(*this, corners) * 1e-8;
    double const tolerance2 = tolerance * tolerance;
    auto const edgeFrom = [&](std::size_t k) {
        return vertex(corners[(k + 1) % count]) - vertex(corners[k % count]);
    };

    // The walk starts from the last edge that counts, so that a corner behind a repeated vertex is seen too.
    Vector previous;
    for (std::size_t k = count; k > 0 && !(previous.norm2() >= tolerance2); --k)
        previous = edgeFrom(k - 1);

    std::optional<bool> turnsRight;
    for (std::size_t k = 0; k < count; ++k) {
        Vector const next = edgeFrom(k);
        if (next.norm2() < tolerance2)
            continue;
        // The cross product is next by previous, so a left turn is negative: (1, 0, 0) followed by
        // (0, 1, 0) about +z gives -1. `previous` advances even when the turn is then ignored.
        double const turn = next.cross(std::exchange(previous, next)).dot(normal);
        if (std::abs(turn) < tolerance2)
            continue;
        if (turnsRight && *turnsRight != (turn > 0))
            return false;
        turnsRight = turn > 0;
    }
    return true;
}

} // namespace qarn2::geom
