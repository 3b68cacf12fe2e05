#pragma once

#include <qarn2/meshing/ElementShape.hpp>
#include <qarn2/meshing/NodeAccessor.hpp>

namespace qarn2::geom {

class MBMesh;

/// Derives data from a finished mesh on request.
///
/// The boundary and the search trees are built on first use and kept, so one query is not for several threads
/// at once. A question that a mesh of this shape has no answer to, or a malformed mesh, throws
/// `std::logic_error`.
class MBMeshQuery {
public:
    /// A mesh of tetrahedra comes with its boundary faces, each as the element's number and the corner that
    /// the face lies opposite.
    MBMeshQuery(std::shared_ptr<MeshDataWrapper const> data,
                std::vector<std::pair<int, int>> const& boundaryFaces, ElementShape shape);

    ElementShape elementShape() const { return shape_; }

    /// Replaces `out` by each element's inradius over its longest edge, scaled to 1 for the regular element.
    /// An inverted tetrahedron has a negative value. Quadratic elements are measured on their corners.
    void elementQuality(std::vector<double>& out) const;

    /// For triangles: the unit normal at each node, in the place of its position. Mid-edge nodes have none
    /// until the triangles are split.
    std::shared_ptr<NodeAccessor> nodeNormals() const;

    /// For 6-node triangles: four 3-node triangles for each, over the same nodes.
    std::shared_ptr<MeshDataWrapper const> splitTriMesh() const;
    std::shared_ptr<MBMesh> splitQuadraticTriangles() const;

    /// For tetrahedra: the boundary as a mesh of triangles that face outward. It has only the nodes on the
    /// boundary, in their order and numbered afresh. `list` is left alone.
    std::shared_ptr<MBMesh> meshBoundary(std::vector<int>& list) const;

    /// Of nodes that are equally near, the one with the largest number. Nodes that are not finite are never
    /// found. Throws `std::invalid_argument` for a point that is not finite.
    int nearestNode(Vector3_T<Numeric> const& point) const;

    /// For tetrahedra: the same among the nodes on the boundary, by its number in the whole mesh. A point
    /// that is not finite gives the first of them.
    int nearestBoundaryNode(Vector3_T<Numeric> const& point) const;

    /// Builds the boundary of a mesh of tetrahedra, unless that is done. The queries that need it call this.
    void setupMeshBoundaryConditional() const;

private:
    class NodeTree;

    meshkit::dense2D<unsigned> boundaryTriangles() const;

    std::shared_ptr<MeshDataWrapper const> meshData_;
    std::vector<std::pair<int, int>> boundaryFaces_;
    ElementShape shape_;
    mutable std::shared_ptr<MeshDataWrapper const> boundaryData_;
    mutable std::vector<unsigned> boundaryToMeshNode_;
    mutable std::shared_ptr<NodeTree const> boundaryTree_;
    mutable std::shared_ptr<NodeTree const> nodeTree_;
};

} // namespace qarn2::geom
