#pragma once

#include <qarn2/core/Feature.hpp>
#include <qarn2/core/Polyline.hpp>

#include <memory>

namespace qarn2::geom {

/// A curve of a B-rep.
class BRepCurve : public Feature {
public:
    QARN2_DECLARE_EXCEPTION(InvalidResolution);

    using Feature::Feature;

    virtual std::shared_ptr<BRepCurve> clone() const = 0;

    virtual bool isClosed() const = 0;
    virtual Vector3_T<Traced> startPoint() const = 0;
    virtual Vector3_T<Traced> endPoint() const = 0;

    /// Each curve says what its parameter means.
    virtual Vector3_T<Traced> point(double t) const = 0;
    virtual Vector3_T<Traced> tangent(double t) const = 0;

    /// The curve in numbers. Each curve says what the resolution means; one outside its range throws
    /// `InvalidResolution` before anything is evaluated.
    virtual Polyline polyline(BindingSet const& bindings, int resolution) const = 0;

    using Feature::operator==;
    virtual bool operator==(BRepCurve const& other) const = 0;
};

inline bool BRepCurve::operator==(BRepCurve const& other) const {
    return Feature::operator==(other);
}

} // namespace qarn2::geom
