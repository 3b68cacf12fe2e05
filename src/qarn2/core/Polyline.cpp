/*
 * Stores a chain of vertices and edits it in place. The index and factor checks come before the
 * first write, which is how a call that throws leaves the chain untouched.
 */
#include <qarn2/core/Polyline.hpp>
#include <qarn2/core/polygonUtilities.hpp>

namespace qarn2::geom {

Polyline::Polyline(std::vector<Vector3_T<Numeric>> vertices, bool closed)
    : vertices_(std::move(vertices)), closed_(closed) {}

// Lifts the points with loopTo3D and delegates, so both ways of building a chain share one
// initialisation.
Polyline::Polyline(std::vector<Vector2_T<Numeric>> const& vertices, bool closed)
    : Polyline(detail::loopTo3D(vertices), closed) {}

Vector3_T<Numeric> const& Polyline::vertex(std::size_t i) const {
    if (i >= numVertices())
        throw BadIndex();
    return vertices_[i];
}

void Polyline::vertex(std::size_t i, Vector3_T<Numeric> const& position) {
    if (i >= numVertices())
        throw BadIndex();
    vertices_[i] = position;
}

void Polyline::transform(Transform3_T<Numeric> const& motion) {
    for (auto& vertex : vertices_)
        vertex = motion.xformPoint(vertex);
}

void Polyline::scale(double factor) {
    scale({factor, factor, factor});
}

void Polyline::scale(Vector3_T<Numeric> factors) {
    // Tested once for all three factors before the loop, so that no vertex is scaled by a rejected
    // set.
    if (!(factors > Vector3_T<Numeric>()) || !factors.isFinite())
        throw InvalidScaleFactor();
    for (auto& vertex : vertices_)
        vertex *= factors;
}

bool Polyline::operator==(Polyline const& other) const {
    return vertices_ == other.vertices_ && closed_ == other.closed_;
}

} // namespace qarn2::geom
