#pragma once

#include <qarn2/core/hostTypes.hpp>

namespace qarn2::geom {

/// A numeric chain of vertices: what a curve becomes for display. A closed one does not repeat its first
/// vertex. An operation that throws changes nothing.
class Polyline {
public:
    QARN2_DECLARE_EXCEPTION(BadIndex);
    QARN2_DECLARE_EXCEPTION(InvalidScaleFactor);

    Polyline() = default;
    Polyline(std::vector<Vector3_T<Numeric>> vertices, bool closed);

    /// In the plane z = 0.
    Polyline(std::vector<Vector2_T<Numeric>> const& vertices, bool closed);

    std::size_t numVertices() const { return vertices_.size(); }
    std::vector<Vector3_T<Numeric>> const& vertices() const { return vertices_; }
    void vertices(std::vector<Vector3_T<Numeric>> const& vertices) { vertices_ = vertices; }

    /// These throw `BadIndex`.
    Vector3_T<Numeric> const& vertex(std::size_t i) const;
    void vertex(std::size_t i, Vector3_T<Numeric> const& position);

    bool isClosed() const { return closed_; }
    void isClosed(bool closed) { closed_ = closed; }

    void transform(Transform3_T<Numeric> const& motion);

    /// These scale about the origin, and throw `InvalidScaleFactor` unless every factor is positive and
    /// finite.
    void scale(double factor);
    void scale(Vector3_T<Numeric> factors);

    /// Exact.
    bool operator==(Polyline const& other) const;

private:
    std::vector<Vector3_T<Numeric>> vertices_;
    bool closed_ = false;
};

} // namespace qarn2::geom
