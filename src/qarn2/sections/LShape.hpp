/*
 * Describes an angle section by four dimensions, from which its outline and box are computed.
 * OutlineSection derives the other results from the outline, while ConcreteSection supplies
 * cloning and the comparison through the Geometry interface. The setters go through setDimension
 * instead of assigning directly, because the inherited properties are cached.
 */
#pragma once

#include <qarn2/sections/ConcreteSection.hpp>
#include <qarn2/sections/OutlineSection.hpp>

namespace qarn2::geom {

/// An angle: a horizontal leg towards +x and a vertical leg towards +y. The origin is the centre of the
/// rectangle in which they overlap.
class LShape : public detail::ConcreteSection<LShape, detail::OutlineSection> {
public:
    LShape() = default;
    LShape(TracedValue<double> const& endToEndWidth, TracedValue<double> const& verticalLegThickness,
           TracedValue<double> const& horizontalLegThickness, TracedValue<double> const& endToEndHeight,
           Transform3_T<Traced> const& localToRef = {});

    // Includes the vertical leg's thickness: the default 0.2 spans x from -0.01 to 0.19.
    TracedValue<double> const& endToEndWidth() const { return endToEndWidth_; }
    void endToEndWidth(TracedValue<double> const& value) { setDimension(endToEndWidth_, value); }

    TracedValue<double> const& verticalLegThickness() const { return verticalLegThickness_; }
    // Also moves the outline, since the origin stays at mid-thickness: with the default width, a
    // thickness of 0.04 puts the outer face at x = -0.02 and the free end at 0.18.
    void verticalLegThickness(TracedValue<double> const& value) {
        setDimension(verticalLegThickness_, value);
    }

    TracedValue<double> const& horizontalLegThickness() const { return horizontalLegThickness_; }
    void horizontalLegThickness(TracedValue<double> const& value) {
        setDimension(horizontalLegThickness_, value);
    }

    // Includes the horizontal leg's thickness, so the default 0.6 spans y from -0.01 to 0.59.
    TracedValue<double> const& endToEndHeight() const { return endToEndHeight_; }
    void endToEndHeight(TracedValue<double> const& value) { setDimension(endToEndHeight_, value); }

    /// Six corners, from the heel.
    Loop generateCcwBoundary_() const override;
    AlignedBoundingBox bBox_() const override;

    using ConcreteSection::operator==;
    bool operator==(LShape const& other) const;

private:
    TracedValue<double> endToEndWidth_ = 0.2;
    TracedValue<double> verticalLegThickness_ = 0.02;
    TracedValue<double> horizontalLegThickness_ = 0.02;
    TracedValue<double> endToEndHeight_ = 0.6;
};

} // namespace qarn2::geom
