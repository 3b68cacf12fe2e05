#pragma once

#include <qarn2/spatial/OcTreeBuilder.hpp>

namespace qarn2::geom {

/// A sphere that holds the finite points of one cell of an octree. Without any its radius is 0.
struct SphereTreeCell {
    Vector3_T<Numeric> center;
    double radius = 0;

    /// The first `childCount` slots are filled, in the order of the octants; the rest are null.
    ChildSlots<SphereTreeCell> children;
    int childCount = 0;

    /// The positions in the builder's list of all points in the cell, those of its children included.
    std::vector<std::size_t> pointIndices;
};

/// Builds a hierarchy of bounding spheres, one for each cell of the points' octree: the smaller of the sphere
/// round the cell's box and that of Ritter, "An efficient bounding sphere", 1990. A sphere holds its points,
/// but need not hold its children's spheres.
///
/// The points are not copied and must outlive the builder's use. Operations take positions in that list.
class SphereTreeBuilder {
public:
    /// The limits are the `maxDepth` and `maxPointsPerCell` of `OcTreeBuilder`.
    SphereTreeBuilder(std::vector<Vector3_T<Numeric>> const& points, int depth, int maxPoints)
        : points_(&points), depth_(depth), maxPoints_(maxPoints) {}

    int depth() const { return depth_; }
    int maxPoints() const { return maxPoints_; }

    /// The octree of the latest build.
    std::shared_ptr<OcTreeCell> const& octreeRoot() const { return octreeRoot_; }

    /// The root of a new tree, which is null where the octree's is.
    std::shared_ptr<SphereTreeCell> buildTree();

    /// The spheres of an octree cell and of all below it; null for null.
    std::shared_ptr<SphereTreeCell> buildSphereCell(std::shared_ptr<OcTreeCell const> octreeCell) const;

    /// Ritter's sphere of the finite points. Without any the radius becomes 0 and the centre stays.
    void computeBoundingSphere(std::vector<std::size_t> const& positions, Vector3_T<Numeric>& center,
                               double& radius) const;

    /// The sphere that has the pair of `maxAxialSeparatedPoints` as a diameter.
    void initBoundingSphereSearch(std::vector<std::size_t> const& positions, Vector3_T<Numeric>& center,
                                  double& radius) const;

    /// Of the three pairs of finite points that are extreme along an axis, the one that lies farthest apart;
    /// that of x if no pair does so alone. Throws `std::out_of_range` if there is no finite point.
    void maxAxialSeparatedPoints(std::vector<std::size_t> const& positions, std::size_t& lower,
                                 std::size_t& upper) const;

    /// Makes the sphere the smallest that holds both itself and the point.
    void growSphereConditional(Vector3_T<Numeric>& center, double& radius,
                               Vector3_T<Numeric> const& point) const;

private:
    Vector3_T<Numeric> const& pointAt(std::size_t position) const { return points_->at(position); }
    std::size_t firstFinite(std::vector<std::size_t> const& positions) const;
    void fitSphere(SphereTreeCell& cell, OcTreeCell const& box) const;

    std::vector<Vector3_T<Numeric>> const* points_;
    int depth_;
    int maxPoints_;
    std::shared_ptr<OcTreeCell> octreeRoot_;
};

} // namespace qarn2::geom
