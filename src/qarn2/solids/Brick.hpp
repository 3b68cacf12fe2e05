#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/solids/SolidGeometry.hpp>

namespace qarn2::geom {

/// A rectangular box, centred on the origin. Its size holds the full lengths of its edges along x, y and z.
class Brick : public detail::ConcreteGeometry<Brick, SolidGeometry> {
public:
    Brick() = default;
    explicit Brick(Vector3_T<Traced> const& size) : size_(size) {}

    Vector3_T<Traced> const& size() const { return size_; }
    void size(Vector3_T<Traced> const& size) { size_ = size; }

    /// Points: vertex i is on the negative side of x, y or z where bit 0, 1 or 2 of i is set. Curves: four
    /// edges along each of +x, +y and +z. Surfaces: +x, -x, +y, -y, +z, -z. Callers rely on this order.
    ///
    /// The names are looked up once in a process, and do not follow later changes of the catalogue.
    std::shared_ptr<BRep> brep() const override;
    AlignedBoundingBox bBox() const override { return AlignedBoundingBox(size_); }
    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(Brick const& other) const { return size_.isOperationallyEqual(other.size_); }

private:
    Vector3_T<Traced> size_{1.0, 1.0, 1.0};
};

} // namespace qarn2::geom
