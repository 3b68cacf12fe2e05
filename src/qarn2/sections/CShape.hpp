#pragma once

#include <qarn2/sections/ConcreteSection.hpp>
#include <qarn2/sections/TwoFlangeSection.hpp>

namespace qarn2::geom {

/// A channel: a web about the y axis, and two flanges that reach towards +x. Their widths are measured from
/// the back of the web.
class CShape : public detail::ConcreteSection<CShape, detail::TwoFlangeSection> {
public:
    /// The constructors and the dimensions are those of `detail::TwoFlangeSection`.
    using ConcreteSection::ConcreteSection;

    /// Eight corners, from the bottom of the web's back.
    Loop generateCcwBoundary_() const override;
    AlignedBoundingBox bBox_() const override;

    using ConcreteSection::operator==;
    bool operator==(CShape const& other) const { return hasDimensionsOf(other); }
};

} // namespace qarn2::geom
