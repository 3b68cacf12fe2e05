/*
 * Flattens a B-rep into triangles and answers questions about their area, orientation, closedness
 * and distance to a point. The constructor gathers the facets, then their bounding box, then the
 * merge distance, and last sorts them into a uniform grid, since the sorting needs the box and the
 * distance. Area, vector area and closedness run over the whole list, whereas the distance query
 * looks into a single grid cell.
 */
#include <support/BrepFacets.hpp>

namespace qarn2::test {
namespace {

using Point = BrepFacets::Point;
using Triangle = std::array<Point, 3>;

// The direction follows the winding and the length is the area: corners (0, 0, 0), (1, 0, 0) and
// (0, 1, 0) give (0, 0, 0.5).
Point vectorAreaOf(Triangle const& t) {
    return 0.5 * (t[1] - t[0]).cross(t[2] - t[0]);
}

double distanceTo(Triangle const& t, Point const& point) {
    Point const normal = vectorAreaOf(t).unit();
    // Stays true while the point's projection lies strictly inside all three edges. Then the
    // distance to the plane is the answer, otherwise that to the nearest edge.
    bool isAbove = true;
    double toEdges = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        Point const edge = t[(k + 1) % 3] - t[k], offset = point - t[k];
        isAbove = isAbove && edge.cross(offset).dot(normal) > 0;
        // The clamp holds the foot of the perpendicular on the edge, so beyond an end the distance
        // is that to the corner.
        double const along = std::clamp(offset.dot(edge) / edge.norm2(), 0.0, 1.0);
        toEdges = std::min(toEdges, (offset - along * edge).norm());
    }
    return isAbove ? std::abs((point - t[0]).dot(normal)) : toEdges;
}

/// After Van Oosterom and Strackee, 1983.
double solidAngle(Triangle const& t, Point const& eye) {
    // With unit vectors the products of lengths in the formula become 1. The sign tells which side
    // of the triangle faces the eye.
    Point const a = (t[0] - eye).unit(), b = (t[1] - eye).unit(), c = (t[2] - eye).unit();
    return 2 * std::atan2(a.dot(b.cross(c)), 1 + a.dot(b) + b.dot(c) + c.dot(a));
}

} // namespace

BrepFacets::BrepFacets(geom::BRep const& brep) {
    for (std::size_t surface = 0; surface < brep.numSurfaces(); ++surface) {
        geom::PolygonSet const set = brep.surface(surface).polygonSet({}, 0);
        for (auto const& face : set.faces())
            facets_.push_back({{set.vertex(face[0]), set.vertex(face[1]), set.vertex(face[2])}, surface});
    }
    // `at` throws when the surfaces give no triangle, so an instance has at least one facet.
    low_ = high_ = facets_.at(0).corners[0];
    for (Facet const& facet : facets_)
        for (Point const& corner : facet.corners) {
            low_ = Point::generate([&](int i) { return std::min(low_.coord(i), corner.coord(i)); });
            high_ = Point::generate([&](int i) { return std::max(high_.coord(i), corner.coord(i)); });
        }
    // Grows with the coordinates but is at least 1.5e-6: corners with norms 3 and 5 give 1.2e-5.
    mergeDistance_ = 1.5e-6 * std::max(1.0, low_.norm() + high_.norm());
    sortIntoCells();
}

int BrepFacets::cellOf(double coordinate, int axis) const {
    // The added merge distance keeps the divisor positive where the box is flat. On an axis from 0
    // to 12, the coordinate 6.3 gives about 12.6 and so cell 12.
    double const fraction = (coordinate - low_.coord(axis)) / ((high_ - low_).coord(axis) + mergeDistance_);
    // Coordinates outside the box go to the outermost cells, so the index is valid for points
    // beyond it too.
    return static_cast<int>(std::clamp(fraction * cellsPerAxis, 0.0, cellsPerAxis - 1.0));
}

void BrepFacets::sortIntoCells() {
    cells_.resize(cellsPerAxis * cellsPerAxis * cellsPerAxis);
    for (unsigned f = 0; f < facets_.size(); ++f) {
        int first[3], last[3];
        for (int axis = 0; axis < 3; ++axis) {
            Triangle const& t = facets_[f].corners;
            auto const [low, high] = std::minmax({t[0].coord(axis), t[1].coord(axis), t[2].coord(axis)});
            // Widening the facet's box at both ends lets `passWithin` read one cell and still meet
            // each facet within the merge distance.
            first[axis] = cellOf(low - mergeDistance_, axis);
            last[axis] = cellOf(high + mergeDistance_, axis);
        }
        for (int i = first[0]; i <= last[0]; ++i)
            for (int j = first[1]; j <= last[1]; ++j)
                for (int k = first[2]; k <= last[2]; ++k)
                    cells_[(i * cellsPerAxis + j) * cellsPerAxis + k].push_back(f);
    }
}

double BrepFacets::area(std::optional<std::size_t> surface) const {
    double sum = 0;
    for (Facet const& facet : facets_)
        if (!surface || facet.surface == surface)
            sum += vectorAreaOf(facet.corners).norm();
    return sum;
}

// Complete for distances up to `mergeDistance_`, the margin by which the facets were widened when
// sorted.
bool BrepFacets::passWithin(double distance, Point const& point, std::optional<std::size_t> surface) const {
    std::size_t cell = 0;
    for (int axis = 0; axis < 3; ++axis)
        cell = cell * cellsPerAxis + cellOf(point.coord(axis), axis);
    return std::any_of(cells_[cell].begin(), cells_[cell].end(), [&](unsigned f) {
        return (!surface || facets_[f].surface == surface) &&
               distanceTo(facets_[f].corners, point) <= distance;
    });
}

Point BrepFacets::vectorArea() const {
    Point sum;
    for (Facet const& facet : facets_)
        sum += vectorAreaOf(facet.corners);
    return sum;
}

bool BrepFacets::isClosed() const {
    // From outside, and in no plane that a test would choose, only a closed surface subtends nothing.
    Point const eye = high_ + diagonal() * Point(0.137, 0.291, 0.413);
    double sum = 0;
    for (Facet const& facet : facets_)
        sum += solidAngle(facet.corners, eye);
    return std::abs(sum) < 1e-6;
}

} // namespace qarn2::test
