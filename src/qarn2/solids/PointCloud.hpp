#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>

namespace qarn2::geom {

/// An ordered list of points, given as offsets from the origin. It may be empty, and points may repeat.
class PointCloud : public detail::ConcreteGeometry<PointCloud> {
public:
    explicit PointCloud(std::vector<Vector3_T<Traced>> const& offsets) : offsets_(offsets) {}

    std::vector<Vector3_T<Traced>> const& offsets() const { return offsets_; }

    /// An unnamed point for each offset, in order.
    std::shared_ptr<BRep> brep() const override;
    /// Without points it is inverted, from the largest finite double down to its negative.
    AlignedBoundingBox bBox() const override;

    using ConcreteGeometry::operator==;
    bool operator==(PointCloud const& other) const { return isOperationallyEqual(offsets_, other.offsets_); }

private:
    std::vector<Vector3_T<Traced>> offsets_;
};

} // namespace qarn2::geom
