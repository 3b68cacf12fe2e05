#pragma once

#include <qarn2/core/hostTypes.hpp>
#include <qarn2/spatial/childCells.hpp>

namespace qarn2::geom {

/// An axis-aligned box of an octree.
struct OcTreeCell {
    Vector3_T<Numeric> center;
    Vector3_T<Numeric> halfSize;

    /// Bits 0, 1 and 2 of a slot's number are set for the positive side of the centre in x, y and z. An
    /// octant without points is null.
    ChildSlots<OcTreeCell> children;

    /// The positions in the builder's list of all points in the cell, those of its children included.
    std::vector<std::size_t> pointIndices;
};

/// Sorts points into an octree, whose root is their box. The points are not copied and must outlive the
/// builder's use.
///
/// `maxDepth` is the number of levels allowed. A cell with at most `maxPointsPerCell` points is not split,
/// and none is if that is negative. As coincident points would be split without end, no tree has more than
/// 1024 levels; above 65,536 points that limit falls in proportion, but never below 64.
class OcTreeBuilder {
public:
    static constexpr int defaultMaxDepth = 3;
    static constexpr int defaultMaxPointsPerCell = 5;

    explicit OcTreeBuilder(std::vector<Vector3_T<Numeric>> const& points)
        : OcTreeBuilder(points, defaultMaxDepth, defaultMaxPointsPerCell) {}
    OcTreeBuilder(std::vector<Vector3_T<Numeric>> const& points, int maxDepth, int maxPointsPerCell)
        : points_(&points), maxDepth_(maxDepth), maxPointsPerCell_(maxPointsPerCell) {}

    int maxDepth() const { return maxDepth_; }
    int maxPointsPerCell() const { return maxPointsPerCell_; }

    /// The root. It is null if no level is allowed, unless there are fewer than `maxPointsPerCell` points.
    std::shared_ptr<OcTreeCell> buildTree() const;

    /// The centre and the full size of the points' box, which ignores coordinates that are not numbers.
    /// Without points the size is minus infinity.
    void boxRootCell(Vector3_T<Numeric>& center, Vector3_T<Numeric>& size) const;

    /// The slot of the point at this position. A point on a plane through the centre goes to the negative
    /// side, and a coordinate that is not a number to the positive.
    int locateCellContainingPoint(Vector3_T<Numeric> const& center, std::size_t position) const;

    /// Appends each position, in order, to the list of its slot in an array of eight lists.
    void binChildPoints(Vector3_T<Numeric> const& center, std::vector<std::size_t> const& positions,
                        std::vector<std::size_t>* bins) const;

    /// The tree of at most `depth` levels over these positions; null if that is less than 1.
    std::shared_ptr<OcTreeCell> buildOctree(Vector3_T<Numeric> const& center,
                                            Vector3_T<Numeric> const& halfSize, int depth,
                                            std::vector<std::size_t> const& positions) const;

private:
    std::size_t leafCapacity() const { return static_cast<std::size_t>(maxPointsPerCell_); }
    std::shared_ptr<OcTreeCell> buildCell(Vector3_T<Numeric> const& center,
                                          Vector3_T<Numeric> const& halfSize, int depth,
                                          std::vector<std::size_t> positions) const;

    std::vector<Vector3_T<Numeric>> const* points_;
    int maxDepth_;
    int maxPointsPerCell_;
};

} // namespace qarn2::geom
