#pragma once

#include <qarn2/sections/ConcreteSection.hpp>
#include <qarn2/sections/OutlineSection.hpp>

namespace qarn2::geom {

/// A tee: a flange along x, from whose middle a web hangs towards -y. The origin is the centre of the flange.
class TShape : public detail::ConcreteSection<TShape, detail::OutlineSection> {
public:
    TShape() = default;
    TShape(TracedValue<double> const& flangeWidth, TracedValue<double> const& flangeThickness,
           TracedValue<double> const& webThickness, TracedValue<double> const& endToEndHeight,
           Transform3_T<Traced> const& localToRef = {});

    TracedValue<double> const& flangeWidth() const { return flangeWidth_; }
    void flangeWidth(TracedValue<double> const& value) { setDimension(flangeWidth_, value); }

    TracedValue<double> const& flangeThickness() const { return flangeThickness_; }
    void flangeThickness(TracedValue<double> const& value) { setDimension(flangeThickness_, value); }

    TracedValue<double> const& webThickness() const { return webThickness_; }
    void webThickness(TracedValue<double> const& value) { setDimension(webThickness_, value); }

    TracedValue<double> const& endToEndHeight() const { return endToEndHeight_; }
    void endToEndHeight(TracedValue<double> const& value) { setDimension(endToEndHeight_, value); }

    /// Eight corners, from the left of the web's free end.
    Loop generateCcwBoundary_() const override;
    AlignedBoundingBox bBox_() const override;

    using ConcreteSection::operator==;
    bool operator==(TShape const& other) const;

private:
    bool isSymmetricAboutYAxis_() const override { return true; }

    TracedValue<double> flangeWidth_ = 0.2;
    TracedValue<double> flangeThickness_ = 0.02;
    TracedValue<double> webThickness_ = 0.02;
    TracedValue<double> endToEndHeight_ = 0.6;
};

} // namespace qarn2::geom
