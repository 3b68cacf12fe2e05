#pragma once

#include <qarn2/meshing/ElementAccessor.hpp>
#include <qarn2/meshing/NodeAccessor.hpp>

#include <map>

namespace qarn2::geom {

/// Ties a mesh to the B-rep that it was made from: which elements and nodes lie on each tracked face, and
/// which node stands for each hard point.
///
/// A face's id is the index of its surface in the B-rep. The lists of elements follow the order of the
/// tracked ids, and of an id that is listed twice the first position counts. An id that is not tracked, or a
/// position without a list, throws `std::out_of_range`.
class MBMeshAssociativity {
public:
    /// Faces of tetrahedra, each as the element's number and the corner, 0 to 3, that the face lies opposite.
    using SideSet = std::vector<std::pair<int, int>>;

    /// For a mesh of tetrahedra.
    MBMeshAssociativity(std::vector<std::size_t> const& trackedGeomFaceIds,
                        std::vector<SideSet> const& sideSets, std::shared_ptr<NodeAccessor> nodeAccessor,
                        std::shared_ptr<ElementAccessor> elementAccessor, ElementShape shape);

    /// For a mesh of triangles.
    MBMeshAssociativity(std::vector<std::size_t> const& trackedGeomFaceIds,
                        std::vector<std::vector<int>> const& faceElements,
                        std::map<std::size_t, int> const& hardPointNodeMap,
                        std::shared_ptr<NodeAccessor> nodeAccessor,
                        std::shared_ptr<ElementAccessor> elementAccessor, ElementShape shape);

    ElementShape elementShape() const { return shape_; }

    std::size_t numTrackedGeomFaces() const { return trackedGeomFaceIds_.size(); }
    std::size_t trackedGeomFaceId(std::size_t position) const { return trackedGeomFaceIds_.at(position); }
    std::size_t getTrackedFacePosition(std::size_t faceId) const { return trackedFacePositions_.at(faceId); }

    /// These replace `nodes` by the nodes on the face, mid-edge nodes included, in ascending order. The
    /// first serves every shape.
    void getTrackedFaceNodes(std::size_t faceId, std::vector<int>& nodes) const;
    void getTrackedFaceNodesTri(std::size_t faceId, std::vector<int>& nodes) const;
    void getTrackedFaceNodesTet(std::size_t faceId, std::vector<int>& nodes) const;

    /// Empty for a mesh of triangles.
    std::vector<SideSet> const& getSideSets() const { return sideSets_; }

    /// The triangles on each tracked face. Empty for a mesh of tetrahedra.
    std::vector<std::vector<int>> const& getFaceElements() const { return faceElements_; }

    /// The node of each hard point, or -1 where it was not kept. Empty for a mesh of tetrahedra.
    std::map<std::size_t, int> const& getHardPointNodeMap() const { return hardPointNodeMap_; }

private:
    ElementShape shape_;
    std::vector<std::size_t> trackedGeomFaceIds_;
    std::map<std::size_t, std::size_t> trackedFacePositions_;
    std::vector<SideSet> sideSets_;
    std::vector<std::vector<int>> faceElements_;
    std::map<std::size_t, int> hardPointNodeMap_;
    std::shared_ptr<NodeAccessor> nodeAccessor_;
    std::shared_ptr<ElementAccessor> elementAccessor_;
};

} // namespace qarn2::geom
