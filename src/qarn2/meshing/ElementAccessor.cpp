/*
 * Looks up an element's nodes in the shared connectivity, through a table from local numbers to
 * rows that is chosen once, by shape, at construction.
 */
#include <qarn2/meshing/ElementAccessor.hpp>
#include <qarn2/meshing/kitArrays.hpp>

#include <stdexcept>

namespace qarn2::geom {
namespace {

std::array<unsigned, 10> rowsOfLocalNodes(ElementShape shape) {
    switch (shape) {
    case Tri6: return {0, 1, 2, 5, 3, 4, 6, 7, 8, 9};
    case Tet10: return {0, 1, 2, 3, 6, 4, 5, 7, 8, 9};
    default: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
}

} // namespace

ElementAccessor::ElementAccessor(std::shared_ptr<MeshDataWrapper const> meshData, ElementShape shape)
    : meshData_(std::move(meshData)), nodePermutation_(rowsOfLocalNodes(shape)) {}

unsigned ElementAccessor::elementNode(std::size_t element, unsigned localNode) const {
    // For a `Tri6`, local node 3 is read from row 5. The table has ten entries for every shape, so
    // the check against the row count turns away local node 6 of that triangle.
    unsigned const row = nodePermutation_.at(localNode);
    if (element >= numElements() || row >= numNodesPerElement())
        throw std::out_of_range("ElementAccessor::elementNode: no such node");
    return meshData_->connectivity()(row, element);
}

void ElementAccessor::toVector(std::vector<double>& out) const {
    detail::appendColumns(meshData_->connectivity(), out);
}

} // namespace qarn2::geom
