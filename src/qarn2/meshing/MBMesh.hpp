#pragma once

#include <qarn2/meshing/MBMeshAssociativity.hpp>
#include <qarn2/meshing/MBMeshQuery.hpp>

namespace qarn2::geom {

/// A finite-element mesh whose elements all have one shape. Nodes and elements count from 0.
///
/// It never changes, and what it hands out outlives it. Its query fills caches, so one mesh is not for
/// several threads at once.
class MBMesh {
public:
    MBMesh(std::shared_ptr<MeshDataWrapper const> data,
           std::shared_ptr<MBMeshAssociativity const> associativity, ElementShape shape);

    /// A mesh of tetrahedra, whose query is told the faces on its boundary.
    MBMesh(std::shared_ptr<MeshDataWrapper const> data,
           std::shared_ptr<MBMeshAssociativity const> associativity,
           std::vector<std::pair<int, int>> const& boundaryFaces, ElementShape shape);

    /// Without an associativity.
    MBMesh(std::shared_ptr<MeshDataWrapper const> data, ElementShape shape);

    std::size_t numNodes() const { return meshData_->nodePositions().cols(); }
    std::size_t numElements() const { return meshData_->connectivity().cols(); }

    /// The same for every element.
    std::size_t numNodesPerElement(int element) const;

    /// These give a new view on every call. That of the elements is the same for every element.
    std::shared_ptr<NodeAccessor> nodeAccessor() const;
    std::shared_ptr<ElementAccessor> elementAccessor(int element) const;

    /// Empty for a mesh that a query derived from another.
    std::shared_ptr<MBMeshAssociativity const> getAssociativity() const { return associativity_; }

    std::shared_ptr<MBMeshQuery> getMeshQuery() const { return query_; }

private:
    std::shared_ptr<MeshDataWrapper const> meshData_;
    std::shared_ptr<MBMeshAssociativity const> associativity_;
    ElementShape shape_;
    std::shared_ptr<MBMeshQuery> query_;
};

} // namespace qarn2::geom
