/*
 * Keeps a polygon's vertices beside a stored canonical point, normal and length, all traced. The
 * constructors that take vertices end in the four-argument one, which checks their count. Moving
 * and scaling update the stored frame along with the vertices instead of deriving it again, and
 * `polygonSet` turns vertices and normal into numbers.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/features/tessellation.hpp>

#include <numeric>

namespace qarn2::geom {

PolygonalSurface::PolygonalSurface()
    : vertices_{{1.0, 1.0, 0.0}, {-1.0, 1.0, 0.0}, {-1.0, -1.0, 0.0}, {1.0, -1.0, 0.0}},
      normal_(Vector3_T<Traced>::K) {}

PolygonalSurface::PolygonalSurface(std::vector<Vector3_T<Traced>> const& vertices, std::u16string const& name)
    : PolygonalSurface(vertices, Vector3_T<Traced>(), Vector3_T<Traced>(), name) {
    // The delegated constructor has already thrown for fewer than three vertices, so the mean
    // taken here never divides by zero.
    computeCanonicalFrame();
}

PolygonalSurface::PolygonalSurface(std::vector<Vector3_T<Traced>> const& vertices,
                                   Vector3_T<Traced> const& normal, std::u16string const& name)
    : PolygonalSurface(vertices, name) {
    // Replaces the computed direction only; the point stays the centroid, or the mean for a
    // polygon without area.
    normal_ = normal.unit();
}

PolygonalSurface::PolygonalSurface(std::vector<Vector3_T<Traced>> const& vertices,
                                   Vector3_T<Traced> const& point, Vector3_T<Traced> const& normal,
                                   std::u16string const& name)
    : ConcreteFeature(name), vertices_(vertices), point_(point), normal_(normal.unit()) {
    if (vertices.size() < 3)
        throw InvalidGeometry();
}

void PolygonalSurface::computeCanonicalFrame() {
    // Any result but the constant true falls through, and both members are then overwritten.
    if (detail::polygonCentroidAndNormal(vertices_, point_, normal_).equalConstant(true))
        return;
    // Vertices at x = 0, 1 and 5 on the x axis, for instance, give (2, 0, 0).
    point_ = std::accumulate(vertices_.begin(), vertices_.end(), Vector3_T<Traced>()) /
             static_cast<double>(vertices_.size());
    normal_ = {};
}

void PolygonalSurface::setCanonicalLength(TracedValue<double> length, std::u16string const& name) {
    length_ = std::move(length);
    lengthName_ = name;
}

std::u16string PolygonalSurface::canonicalPointName() const {
    return detail::messageString(qv::geometry::surface::polygonal::PointName);
}

std::u16string PolygonalSurface::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::surface::polygonal::DirectionName);
}

void PolygonalSurface::transform(Transform3_T<Traced> const& motion) {
    for (auto& vertex : vertices_)
        vertex = motion.xformPoint(vertex);
    point_ = motion.xformPoint(point_);
    normal_ = motion.xformDir(normal_);
}

void PolygonalSurface::scale(TracedValue<double> factor) {
    for (auto& vertex : vertices_)
        vertex *= factor;
    // The normal is left alone, because scaling about the origin does not turn the plane.
    point_ *= factor;
    length_ *= factor;
}

PolygonSet PolygonalSurface::polygonSet(BindingSet const& bindings, int) const {
    return detail::singleFace(numericize(vertices_, bindings), Vector3_T<Numeric>(normal_, bindings));
}

bool PolygonalSurface::operator==(PolygonalSurface const& other) const {
    // Vertices are compared in order, so the same square started from another corner is not equal.
    return BRepSurface::operator==(other) && isOperationallyEqual(vertices_, other.vertices_) &&
           point_.isOperationallyEqual(other.point_) && normal_.isOperationallyEqual(other.normal_) &&
           length_.isOperationallyEqual(other.length_) && lengthName_ == other.lengthName_;
}

} // namespace qarn2::geom
