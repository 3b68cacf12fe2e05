#pragma once

#include <qarn2/sections/ConcreteSection.hpp>
#include <qarn2/sections/TwoFlangeSection.hpp>

namespace qarn2::geom {

/// An I-beam: a web and two flanges, all centred on the y axis.
class IShape : public detail::ConcreteSection<IShape, detail::TwoFlangeSection> {
public:
    /// The constructors and the dimensions are those of `detail::TwoFlangeSection`.
    using ConcreteSection::ConcreteSection;

    /// Twelve corners, from the left end of the underside.
    Loop generateCcwBoundary_() const override;
    AlignedBoundingBox bBox_() const override;

    using ConcreteSection::operator==;
    bool operator==(IShape const& other) const { return hasDimensionsOf(other); }

private:
    bool isSymmetricAboutYAxis_() const override { return true; }
};

} // namespace qarn2::geom
