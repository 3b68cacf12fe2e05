/*
 * Binds mesh data, an optional link to the B-rep and a query into one object; the accessors are
 * made afresh from the shared data.
 */
#include <qarn2/meshing/MBMesh.hpp>

namespace qarn2::geom {

MBMesh::MBMesh(std::shared_ptr<MeshDataWrapper const> data,
               std::shared_ptr<MBMeshAssociativity const> associativity, ElementShape shape)
    : MBMesh(std::move(data), std::move(associativity), {}, shape) {}

// The other constructors end up here. `data` has been moved from by the time the query is made, so
// the query takes `meshData_`, which must stay declared before `query_`.
MBMesh::MBMesh(std::shared_ptr<MeshDataWrapper const> data,
               std::shared_ptr<MBMeshAssociativity const> associativity,
               std::vector<std::pair<int, int>> const& boundaryFaces, ElementShape shape)
    : meshData_(std::move(data)), associativity_(std::move(associativity)), shape_(shape),
      query_(std::make_shared<MBMeshQuery>(meshData_, boundaryFaces, shape)) {}

MBMesh::MBMesh(std::shared_ptr<MeshDataWrapper const> data, ElementShape shape)
    : MBMesh(std::move(data), nullptr, shape) {}

std::size_t MBMesh::numNodesPerElement(int) const {
    return meshData_->connectivity().rows();
}

std::shared_ptr<NodeAccessor> MBMesh::nodeAccessor() const {
    return std::make_shared<NodeAccessor>(meshData_);
}

std::shared_ptr<ElementAccessor> MBMesh::elementAccessor(int) const {
    return std::make_shared<ElementAccessor>(meshData_, shape_);
}

} // namespace qarn2::geom
