/*
 * Keeps a growing list of points and loop segments, and triangulates the whole list again at each
 * addition. Both public additions end in addPoints, which builds a fresh object, has
 * numberVertices turn point numbers into vertex numbers, and then puts it in place of this one.
 * The getters only copy that finished state out.
 */
#include <qarn2/host/cgeo/cgeo_CgalDelaunayTri2API.hpp>
#include <qarn2/host/cgeo/columnMajor.hpp>

using namespace qarn2::cgeo;

void cgeo_CgalDelaunayTri2API::AddPointsConstrainSequence(double const* points, std::size_t count,
                                                          std::nullptr_t) {
    std::vector<Segment> segments = segments_;
    // The new points go behind the old ones, so with 4 points present and 3 added the loop is 4-5,
    // 5-6, 6-4.
    appendLoop(segments, addedPoints_.size(), count);
    addPoints(points, count, std::move(segments));
}

void cgeo_CgalDelaunayTri2API::AddPoints(double const* points, std::size_t count) {
    addPoints(points, count, segments_);
}

void cgeo_CgalDelaunayTri2API::addPoints(double const* points, std::size_t count,
                                         std::vector<Segment> segments) {
    // If constrainedDelaunay throws, the assignment at the end is not reached and this object
    // keeps its old state.
    cgeo_CgalDelaunayTri2API next;
    next.segments_ = std::move(segments);
    next.addedPoints_ = addedPoints_;
    for (Point2 const& point : readPoints<2>(points, count))
        next.addedPoints_.push_back(point);
    next.numberVertices(constrainedDelaunay(next.addedPoints_, next.segments_));
    *this = std::move(next);
}

void cgeo_CgalDelaunayTri2API::GetPoints(double* points) const {
    writePoints(vertices_, points);
}

void cgeo_CgalDelaunayTri2API::GetTriangulation(double* triangles) const {
    std::vector<Triangle> all = domain_;
    all.insert(all.end(), rest_.begin(), rest_.end());
    writeTriangles(all, triangles);
}

void cgeo_CgalDelaunayTri2API::GetDomainTriangulation(double* triangles) const {
    writeTriangles(domain_, triangles);
}

void cgeo_CgalDelaunayTri2API::numberVertices(PlanarTriangulation triangulation) {
    std::vector<std::size_t> vertexOf(triangulation.points.size());
    for (std::size_t point = 0; point < vertexOf.size(); ++point) {
        std::size_t const first = triangulation.firstOccurrence[point];
        if (first == point) {
            vertexOf[point] = vertices_.size();
            vertices_.push_back(triangulation.points[point]);
        } else {
            // If points 0 and 2 coincide, the pair is (1, 3). The entry vertexOf[2] stays unused,
            // because triangles name first occurrences only.
            duplicates_.emplace(first + 1, point + 1);
        }
    }
    domain_ = std::move(triangulation.inside);
    rest_ = std::move(triangulation.outside);
    for (auto* triangles : {&domain_, &rest_})
        for (Triangle& triangle : *triangles)
            for (std::size_t& corner : triangle)
                corner = vertexOf[corner];
}
