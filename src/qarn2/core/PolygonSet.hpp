#pragma once

#include <qarn2/core/hostTypes.hpp>

namespace qarn2::geom {

/// A numeric polygon mesh: what a surface becomes for display, integration and meshing.
///
/// A face lists vertex indices, from 0, counter-clockwise about its unit normal. Vertex normals are optional
/// and are only carried along: nothing turns, scales or merges them. An index out of range throws `BadIndex`,
/// and an operation that throws changes nothing. Any argument may be the set's own data.
class PolygonSet {
public:
    QARN2_DECLARE_EXCEPTION(BadIndex);
    QARN2_DECLARE_EXCEPTION(BadVertexSequence);
    QARN2_DECLARE_EXCEPTION(UndefinedNormal);
    QARN2_DECLARE_EXCEPTION(BadParams);
    QARN2_DECLARE_EXCEPTION(InvalidScaleFactor);

    using Face = std::vector<std::size_t>;

    PolygonSet() = default;
    explicit PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices);

    /// Adds each face with `addFace`, computing its normal.
    PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices, std::vector<Face> const& faces);

    /// Adds each face with `addFace` and the given normal. Throws `BadParams` if their counts differ.
    PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices, std::vector<Face> const& faces,
               std::vector<Vector3_T<Numeric>> const& normals);

    /// Takes the lists over unchecked. Three temporaries select this constructor, not the one above.
    PolygonSet(std::vector<Vector3_T<Numeric>>&& vertices, std::vector<Face>&& faces,
               std::vector<Vector3_T<Numeric>>&& faceNormals);

    /// Copies the lists unchecked. The faces have no normals, nor do those added after them, so what needs
    /// normals throws `BadIndex`.
    PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices,
               std::vector<Vector3_T<Numeric>> const& vertexNormals, std::vector<Face> const& faces);

    std::size_t numVertices() const { return vertices_.size(); }
    std::size_t numVertexNormals() const { return vertexNormals_.size(); }
    std::size_t numFaces() const { return faces_.size(); }

    std::vector<Vector3_T<Numeric>> const& vertices() const { return vertices_; }
    std::vector<Vector3_T<Numeric>> const& vertexNormals() const { return vertexNormals_; }
    std::vector<Face> const& faces() const { return faces_; }
    std::vector<Vector3_T<Numeric>> const& faceNormals() const { return faceNormals_; }

    Vector3_T<Numeric> const& vertex(std::size_t i) const;
    Vector3_T<Numeric> const& vertexNormal(std::size_t i) const;
    Face const& face(std::size_t i) const;
    Vector3_T<Numeric> const& faceNormal(std::size_t i) const;

    /// Whether no face has more than three vertices.
    bool isTriangulated() const;

    /// Throws `BadVertexSequence` for fewer than three indices, and `BadIndex` for one out of range.
    void sanityCheckFace(Face const& face) const;

    /// Whether all corners of the face turn one way. Corners and edges that are negligible beside the face's
    /// size do not count.
    bool isFaceConvex(std::size_t i) const;

    /// Exact, and in the same numbering.
    bool operator==(PolygonSet const& other) const;

    void addVertex(Vector3_T<Numeric> const& position);
    void addVertices(std::vector<Vector3_T<Numeric>> const& positions);

    /// Leaves the face normals as they were.
    void replaceVertex(std::size_t i, Vector3_T<Numeric> const& position);

    /// Replaces the vertices and removes every face.
    void vertices(std::vector<Vector3_T<Numeric>> const& positions);

    /// These check the face and return the new number of faces. They throw `UndefinedNormal` for a face
    /// without area, or for a given normal that is zero.
    std::size_t addFace(Face const& face);
    std::size_t addFace(Face const& face, Vector3_T<Numeric> const& normal);

    /// Checks the face, and keeps the normal of the one it replaces.
    void replaceFace(std::size_t i, Face const& face);

    void transform(Transform3_T<Numeric> const& motion);

    /// These scale about the origin, and throw `BadParams` unless every factor is positive and finite.
    void scale(double factor);
    void scale(Vector3_T<Numeric> factors);

    /// Appends the other's vertices, faces and face normals. Coincident vertices stay apart.
    void merge(PolygonSet const& other);

    /// The distribution of the solid inside, as constants. The faces must be planar, face outward and close
    /// up, though they need not share vertices; none of that is tested. Follows Mirtich, "Fast and accurate
    /// computation of polyhedral mass properties", 1996.
    LumpedDistribution<Traced> volumeDistribution() const;

    /// Cuts the surface into one piece for each centre: what lies nearest to it, relative to it.
    ///
    /// A triangle whose corners belong to different centres is cut in four along their bisectors, at most
    /// `maxDepth` + 1 times over, and no finer than rounding allows. Corners of less than 1% of such a
    /// triangle are dropped. A larger face is triangulated first, and throws `BadVertexSequence` if it
    /// crosses itself. A face without area throws `UndefinedNormal`, however many corners it has. Throws
    /// `std::out_of_range` if there are vertices but no centres.
    std::vector<PolygonSet> split(std::vector<Vector3_T<Numeric>> const& centers, std::size_t maxDepth) const;

private:
    void requireFaceNormals() const;
    std::size_t appendFace(Face face, Vector3_T<Numeric> unitNormal);

    std::vector<Vector3_T<Numeric>> vertices_;
    std::vector<Vector3_T<Numeric>> vertexNormals_;
    std::vector<Face> faces_;
    std::vector<Vector3_T<Numeric>> faceNormals_;
};

} // namespace qarn2::geom
