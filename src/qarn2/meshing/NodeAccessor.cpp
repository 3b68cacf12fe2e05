/*
 * Copies node coordinates out of the shared mesh data as doubles, either one node, whose number is
 * checked first, or all of them in order.
 */
#include <qarn2/meshing/NodeAccessor.hpp>
#include <qarn2/meshing/kitArrays.hpp>

#include <stdexcept>

namespace qarn2::geom {

Vector3_T<Numeric> NodeAccessor::nodePosition(std::size_t node) const {
    if (node >= numNodes())
        throw std::out_of_range("NodeAccessor::nodePosition: no such node");
    return detail::positionOf(meshData_->nodePositions(), node);
}

void NodeAccessor::toVector(std::vector<double>& out) const {
    detail::appendColumns(meshData_->nodePositions(), out);
}

} // namespace qarn2::geom
