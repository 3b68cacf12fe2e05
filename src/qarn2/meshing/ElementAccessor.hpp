#pragma once

#include <qarn2/meshing/ElementShape.hpp>
#include <qarn2/meshing/MeshDataWrapper.hpp>

#include <array>

namespace qarn2::geom {

/// A view of the elements of a mesh, which keeps them alive.
///
/// An element's corners come first. Its mid-edge nodes have two orders:
///
///              local numbers                   rows of the meshing kit
///     Tri6     0-1, 1-2, 2-0                   1-2, 2-0, 0-1
///     Tet10    0-1, 1-2, 2-0, 0-3, 1-3, 2-3    1-2, 2-0, 0-1, 0-3, 1-3, 2-3
class ElementAccessor {
public:
    ElementAccessor(std::shared_ptr<MeshDataWrapper const> meshData, ElementShape shape);

    std::size_t numElements() const { return meshData_->connectivity().cols(); }
    std::size_t numNodesPerElement() const { return meshData_->connectivity().rows(); }

    /// The mesh's number of the element's node of this local number. Throws `std::out_of_range`.
    unsigned elementNode(std::size_t element, unsigned localNode) const;

    /// Appends the node numbers of each element in turn, counted from 0 and in the kit's order.
    void toVector(std::vector<double>& out) const;

private:
    std::shared_ptr<MeshDataWrapper const> meshData_;
    std::array<unsigned, 10> nodePermutation_; ///< The row of each local number.
};

} // namespace qarn2::geom
