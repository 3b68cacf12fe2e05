#pragma once

#include <qarn2/features/PlacedFeature.hpp>

namespace qarn2::geom::detail {

/// What the circle, the disk and the ring share: a radius, and a canonical length that starts as the radius
/// and that `scale` leaves alone.
template <class Derived, class Base>
class CircularFeature : public PlacedFeature<Derived, Base> {
public:
    /// Reports another length of the shape here, such as a cylinder's length on its end.
    void setCanonicalLength(TracedValue<double> length, std::u16string const& name) {
        length_ = std::move(length);
        lengthName_ = name;
    }

    TracedValue<double> canonicalLength() const override { return length_; }
    std::u16string canonicalLengthName() const override { return lengthName_; }

protected:
    CircularFeature(TracedValue<double> radius, std::u16string const& name, std::u16string radiusName)
        : PlacedFeature<Derived, Base>(name), radius_(std::move(radius)), length_(radius_),
          lengthName_(std::move(radiusName)) {}

    void scaleShape_(TracedValue<double> const& factor) override { radius_ *= factor; }

    bool equalsBase(CircularFeature const& other) const {
        return PlacedFeature<Derived, Base>::equalsBase(other) &&
               radius_.isOperationallyEqual(other.radius_) && length_.isOperationallyEqual(other.length_) &&
               lengthName_ == other.lengthName_;
    }

    TracedValue<double> const& radius() const { return radius_; }

private:
    TracedValue<double> radius_;
    TracedValue<double> length_;
    std::u16string lengthName_;
};

} // namespace qarn2::geom::detail
