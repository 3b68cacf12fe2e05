/*
 * Answers which nodes lie on a tracked face, from lists of triangles or of tetrahedron faces. A
 * face id is first turned into its position, which selects the list, and the element accessor then
 * gives the nodes of each entry. Neighbouring entries share nodes, so these are gathered in a set
 * that drops repeats and yields them in order.
 */
#include <qarn2/meshing/MBMeshAssociativity.hpp>
#include <qarn2/meshing/faceTables.hpp>

#include <boost/dynamic_bitset.hpp>

namespace qarn2::geom {
namespace {

/// Some of a mesh's nodes.
class NodeSet {
public:
    explicit NodeSet(std::size_t numNodes) : members_(numNodes) {}

    // `dynamic_bitset::set` does not report a bit out of range by an exception, so the bound is
    // checked here.
    void add(unsigned node) {
        if (node >= members_.size())
            throw std::out_of_range("MBMeshAssociativity: an element has a node that the mesh has not");
        members_.set(node);
    }

    std::vector<int> ascending() const {
        std::vector<int> nodes;
        nodes.reserve(members_.count());
        for (auto node = members_.find_first(); node != members_.npos; node = members_.find_next(node))
            nodes.push_back(static_cast<int>(node));
        return nodes;
    }

private:
    boost::dynamic_bitset<> members_;
};

} // namespace

MBMeshAssociativity::MBMeshAssociativity(std::vector<std::size_t> const& trackedGeomFaceIds,
                                         std::vector<SideSet> const& sideSets,
                                         std::shared_ptr<NodeAccessor> nodeAccessor,
                                         std::shared_ptr<ElementAccessor> elementAccessor, ElementShape shape)
    : MBMeshAssociativity(trackedGeomFaceIds, {}, {}, std::move(nodeAccessor), std::move(elementAccessor),
                          shape) {
    // A constructor that delegates cannot initialize members as well, so the side sets are
    // assigned once the other one is done.
    sideSets_ = sideSets;
}

MBMeshAssociativity::MBMeshAssociativity(std::vector<std::size_t> const& trackedGeomFaceIds,
                                         std::vector<std::vector<int>> const& faceElements,
                                         std::map<std::size_t, int> const& hardPointNodeMap,
                                         std::shared_ptr<NodeAccessor> nodeAccessor,
                                         std::shared_ptr<ElementAccessor> elementAccessor, ElementShape shape)
    : shape_(shape), trackedGeomFaceIds_(trackedGeomFaceIds),
      trackedFacePositions_(detail::firstPositions(trackedGeomFaceIds)), faceElements_(faceElements),
      hardPointNodeMap_(hardPointNodeMap), nodeAccessor_(std::move(nodeAccessor)),
      elementAccessor_(std::move(elementAccessor)) {}

void MBMeshAssociativity::getTrackedFaceNodes(std::size_t faceId, std::vector<int>& nodes) const {
    if (detail::isTriangle(shape_))
        getTrackedFaceNodesTri(faceId, nodes);
    else
        getTrackedFaceNodesTet(faceId, nodes);
}

void MBMeshAssociativity::getTrackedFaceNodesTri(std::size_t faceId, std::vector<int>& nodes) const {
    // Triangles 0, 1, 2 and 2, 1, 3 give 0, 1, 2, 3. `nodes` is assigned last, so it is unchanged
    // if anything throws. On a mesh of tetrahedra `faceElements_` is empty, and the `at` throws.
    NodeSet onFace(nodeAccessor_->numNodes());
    for (int const element : faceElements_.at(getTrackedFacePosition(faceId)))
        for (unsigned k = 0; k < elementAccessor_->numNodesPerElement(); ++k)
            onFace.add(elementAccessor_->elementNode(element, k));
    nodes = onFace.ascending();
}

void MBMeshAssociativity::getTrackedFaceNodesTet(std::size_t faceId, std::vector<int>& nodes) const {
    // A face of a 4-node tetrahedron has its three corners, and one of a 10-node tetrahedron has
    // three mid-edge nodes more. The table gives local numbers, which `elementNode` translates to
    // rows.
    unsigned const nodesPerFace = elementAccessor_->numNodesPerElement() == 4 ? 3 : 6;
    NodeSet onFace(nodeAccessor_->numNodes());
    for (auto const& [element, face] : sideSets_.at(getTrackedFacePosition(faceId)))
        for (unsigned k = 0; k < nodesPerFace; ++k)
            onFace.add(elementAccessor_->elementNode(element, detail::tetFaceNodes.at(face)[k]));
    nodes = onFace.ascending();
}

} // namespace qarn2::geom
