#pragma once

#include <qarn2/core/hostTypes.hpp>
#include <qarn2/meshing/MeshDataWrapper.hpp>

namespace qarn2::geom {

/// A view of the nodes of a mesh, which keeps them alive.
class NodeAccessor {
public:
    explicit NodeAccessor(std::shared_ptr<MeshDataWrapper const> meshData) : meshData_(std::move(meshData)) {}

    std::size_t numNodes() const { return meshData_->nodePositions().cols(); }
    std::size_t numDims() const { return meshData_->nodePositions().rows(); }

    /// Throws `std::out_of_range`.
    Vector3_T<Numeric> nodePosition(std::size_t node) const;

    /// Appends x, y and z of each node in turn.
    void toVector(std::vector<double>& out) const;

private:
    std::shared_ptr<MeshDataWrapper const> meshData_;
};

} // namespace qarn2::geom
