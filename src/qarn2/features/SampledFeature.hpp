#pragma once

#include <qarn2/features/PlacedFeature.hpp>

#include <memory>

namespace qarn2::geom::detail {

/// A placed feature whose `Shape`, a `Polyline` or a `PolygonSet`, is given in numbers. Its builder chooses
/// the canonical point and direction, in the feature's own frame; they start as zero vectors without names.
///
/// Numbers can only be scaled by a positive finite constant. Any other factor throws what the shape throws
/// for a factor of zero, and changes nothing.
///
/// Copies share the numbers until one of them is scaled, so that copying a B-rep of a mesh of millions of
/// faces costs next to nothing.
template <class Derived, class Base, class Shape>
class SampledFeature : public PlacedFeature<Derived, Base> {
public:
    void setCanonicalPoint(Vector3_T<Traced> point, std::u16string name) {
        localPoint_ = std::move(point);
        pointName_ = std::move(name);
    }

    /// The direction is not normalised.
    void setCanonicalDirection(Vector3_T<Traced> direction, std::u16string name) {
        localDirection_ = std::move(direction);
        directionName_ = std::move(name);
    }

    Vector3_T<Traced> canonicalPoint() const override { return this->placement().xformPoint(localPoint_); }
    std::u16string canonicalPointName() const override { return pointName_; }
    Vector3_T<Traced> canonicalDirection() const override {
        return this->placement().xformDir(localDirection_);
    }
    std::u16string canonicalDirectionName() const override { return directionName_; }

protected:
    SampledFeature(Shape shape, std::u16string const& name)
        : PlacedFeature<Derived, Base>(name), shape_(std::make_shared<Shape const>(std::move(shape))) {}

    void scaleShape_(TracedValue<double> const& factor) override {
        double constant = 0.0;
        factor.getConstant(constant);
        auto scaled = std::make_shared<Shape>(*shape_);
        scaled->scale(constant);
        shape_ = std::move(scaled);
        localPoint_ *= factor;
    }

    bool equalsBase(SampledFeature const& other) const {
        return PlacedFeature<Derived, Base>::equalsBase(other) && *shape_ == *other.shape_ &&
               localPoint_.isOperationallyEqual(other.localPoint_) && pointName_ == other.pointName_ &&
               localDirection_.isOperationallyEqual(other.localDirection_) &&
               directionName_ == other.directionName_;
    }

    Shape const& shape() const { return *shape_; }

private:
    std::shared_ptr<Shape const> shape_;
    Vector3_T<Traced> localPoint_;
    std::u16string pointName_;
    Vector3_T<Traced> localDirection_;
    std::u16string directionName_;
};

} // namespace qarn2::geom::detail
