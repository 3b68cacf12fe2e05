#pragma once

#include <qarn2/core/BRepCurve.hpp>
#include <qarn2/features/PlacedFeature.hpp>
#include <qarn2/host/math/InterpolatingSpline.hpp>

namespace qarn2::geom {

/// The B-rep curve of a host spline, in the xy plane of its frame (`V` is `Vector2_T`) or in space
/// (`Vector3_T`). It has no canonical direction.
///
/// Copies share the spline, until `scale` gives the curve one of its own. A factor that is not a positive
/// finite constant throws `InvalidScaleFactor`. Without a spline, whatever needs one throws `MissingSpline`.
template <template <class> class V>
class InterpolatingSplineCurve : public detail::PlacedFeature<InterpolatingSplineCurve<V>, BRepCurve> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidScaleFactor);
    QARN2_DECLARE_EXCEPTION(MissingSpline);

    using Spline = math::InterpolatingSpline<Numeric, V>;

    InterpolatingSplineCurve() = default;
    InterpolatingSplineCurve(std::u16string const& name, std::shared_ptr<Spline> spline);

    std::u16string canonicalPointName() const override;
    Vector3_T<Traced> canonicalDirection() const override { return {}; }
    std::u16string canonicalDirectionName() const override;
    std::u16string canonicalLengthName() const override;

    bool isClosed() const override { return spline().isClosed(); }

    /// The first and the last data point, even of a closed spline.
    Vector3_T<Traced> startPoint() const override;
    Vector3_T<Traced> endPoint() const override;

    /// The curve has no parameter: these are the origin and the z axis of its frame.
    Vector3_T<Traced> point(double) const override { return this->placement().xformPoint({}); }
    Vector3_T<Traced> tangent(double) const override { return this->placement().xformDirK(); }

    /// The resolution is the number of points, at least 3. The polyline is never flagged closed: that of a
    /// closed spline ends where it starts.
    Polyline polyline(BindingSet const& bindings, int resolution) const override;

    /// These two work in the spline's own frame, without the placement.
    std::vector<V<Numeric>> const& dataPoints() const { return spline().dataPoints(); }
    V<Numeric> closestPoint(V<Numeric> const& point) const;

    /// It is this curve's spline that judges whether the other's equals it; cubic splines go by value.
    bool operator==(Feature const& other) const override;
    bool operator==(BRepCurve const& other) const override {
        return *this == static_cast<Feature const&>(other);
    }
    virtual bool operator==(InterpolatingSplineCurve const& other) const;
    bool operator!=(InterpolatingSplineCurve const& other) const { return !(*this == other); }

private:
    Spline const& spline() const;
    void scaleShape_(TracedValue<double> const& factor) override;

    std::shared_ptr<Spline> spline_;
};

extern template class InterpolatingSplineCurve<Vector2_T>;
extern template class InterpolatingSplineCurve<Vector3_T>;

} // namespace qarn2::geom
