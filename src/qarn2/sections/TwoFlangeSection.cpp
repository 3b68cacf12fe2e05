/*
 * Stores the six dimensions of a section with two flanges and derives from them the heights at
 * which derived sections can place its corners. The results are built from traced values, so they
 * stay expressions of the dimensions.
 */
#include <qarn2/sections/TwoFlangeSection.hpp>

namespace qarn2::geom::detail {

TwoFlangeSection::TwoFlangeSection(TracedValue<double> const& topFlangeWidth,
                                   TracedValue<double> const& topFlangeThickness,
                                   TracedValue<double> const& bottomFlangeWidth,
                                   TracedValue<double> const& bottomFlangeThickness,
                                   TracedValue<double> const& webThickness,
                                   TracedValue<double> const& endToEndHeight,
                                   Transform3_T<Traced> const& localToRef)
    : OutlineSection(localToRef), topFlangeWidth_(topFlangeWidth), topFlangeThickness_(topFlangeThickness),
      bottomFlangeWidth_(bottomFlangeWidth), bottomFlangeThickness_(bottomFlangeThickness),
      webThickness_(webThickness), endToEndHeight_(endToEndHeight) {}

TwoFlangeSection::Levels TwoFlangeSection::levels() const {
    // The height left between the flanges is halved, which puts the origin midway between their
    // inner faces. With height 0.6, top flange 0.02 and bottom flange 0.04, `inner` is 0.27, `top`
    // 0.29 and `bottom` 0.31, and the last two add up to 0.6 again.
    TracedValue<double> const inner = (endToEndHeight_ - bottomFlangeThickness_ - topFlangeThickness_) / 2.0;
    return {inner, inner + topFlangeThickness_, inner + bottomFlangeThickness_};
}

// Compares the expressions of the dimensions and leaves the placement `localToRef` out.
bool TwoFlangeSection::hasDimensionsOf(TwoFlangeSection const& other) const {
    return topFlangeWidth_.isOperationallyEqual(other.topFlangeWidth_) &&
           topFlangeThickness_.isOperationallyEqual(other.topFlangeThickness_) &&
           bottomFlangeWidth_.isOperationallyEqual(other.bottomFlangeWidth_) &&
           bottomFlangeThickness_.isOperationallyEqual(other.bottomFlangeThickness_) &&
           webThickness_.isOperationallyEqual(other.webThickness_) &&
           endToEndHeight_.isOperationallyEqual(other.endToEndHeight_);
}

} // namespace qarn2::geom::detail
