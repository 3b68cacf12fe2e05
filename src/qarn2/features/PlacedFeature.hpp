#pragma once

#include <qarn2/features/ConcreteFeature.hpp>

namespace qarn2::geom::detail {

/// A curve or surface that is described in a frame of its own, which a traced placement puts into the B-rep.
/// The placement starts as the identity.
///
/// Unless the feature says otherwise, its canonical point is the origin of that frame and its canonical
/// direction the z axis; it has no canonical length; and neither its dimensions nor scale factors are
/// checked.
template <class Derived, class Base>
class PlacedFeature : public ConcreteFeature<Derived, Base> {
public:
    Transform3_T<Traced> const& placement() const { return placement_; }

    Vector3_T<Traced> canonicalPoint() const override { return placement_.translation(); }
    Vector3_T<Traced> canonicalDirection() const override { return placement_.xformDirK(); }
    TracedValue<double> canonicalLength() const override { return 0.0; }
    std::u16string canonicalLengthName() const override { return {}; }

    void transform(Transform3_T<Traced> const& motion) override { placement_ = motion.compose(placement_); }

    void scale(TracedValue<double> factor) override {
        scaleShape_(factor);
        placement_ = {placement_.rotation(), placement_.translation() * factor};
    }

protected:
    using ConcreteFeature<Derived, Base>::ConcreteFeature;

    /// Scales the shape in its own frame, or throws and changes nothing.
    virtual void scaleShape_(TracedValue<double> const& factor) = 0;

    /// Whether the names and the placements are equal.
    bool equalsBase(PlacedFeature const& other) const {
        return Base::operator==(other) && placement_.isOperationallyEqual(other.placement_);
    }

    /// Moves a `Polyline` or `PolygonSet` from the feature's frame into the B-rep.
    template <class Shape>
    Shape placed(Shape shape, BindingSet const& bindings) const {
        shape.transform(Transform3_T<Numeric>(placement_, bindings));
        return shape;
    }

private:
    Transform3_T<Traced> placement_;
};

} // namespace qarn2::geom::detail
