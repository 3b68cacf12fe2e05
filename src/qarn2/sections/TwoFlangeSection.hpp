#pragma once

#include <qarn2/sections/OutlineSection.hpp>

namespace qarn2::geom::detail {

/// What the C- and the I-section share: an upright web between a top and a bottom flange.
///
/// The origin is the centre of the web's part between the flanges, which is at mid-height only if they are
/// equally thick.
class TwoFlangeSection : public OutlineSection {
public:
    TwoFlangeSection() = default;
    TwoFlangeSection(TracedValue<double> const& topFlangeWidth, TracedValue<double> const& topFlangeThickness,
                     TracedValue<double> const& bottomFlangeWidth,
                     TracedValue<double> const& bottomFlangeThickness,
                     TracedValue<double> const& webThickness, TracedValue<double> const& endToEndHeight,
                     Transform3_T<Traced> const& localToRef = {});

    TracedValue<double> const& topFlangeWidth() const { return topFlangeWidth_; }
    void topFlangeWidth(TracedValue<double> const& value) { setDimension(topFlangeWidth_, value); }

    TracedValue<double> const& topFlangeThickness() const { return topFlangeThickness_; }
    void topFlangeThickness(TracedValue<double> const& value) { setDimension(topFlangeThickness_, value); }

    TracedValue<double> const& bottomFlangeWidth() const { return bottomFlangeWidth_; }
    void bottomFlangeWidth(TracedValue<double> const& value) { setDimension(bottomFlangeWidth_, value); }

    TracedValue<double> const& bottomFlangeThickness() const { return bottomFlangeThickness_; }
    void bottomFlangeThickness(TracedValue<double> const& value) {
        setDimension(bottomFlangeThickness_, value);
    }

    TracedValue<double> const& webThickness() const { return webThickness_; }
    void webThickness(TracedValue<double> const& value) { setDimension(webThickness_, value); }

    TracedValue<double> const& endToEndHeight() const { return endToEndHeight_; }
    void endToEndHeight(TracedValue<double> const& value) { setDimension(endToEndHeight_, value); }

protected:
    /// Distances from the origin along y.
    struct Levels {
        TracedValue<double> inner; ///< To the inner face of either flange.
        TracedValue<double> top;
        TracedValue<double> bottom;
    };
    Levels levels() const;

    bool hasDimensionsOf(TwoFlangeSection const& other) const;

private:
    TracedValue<double> topFlangeWidth_ = 0.2;
    TracedValue<double> topFlangeThickness_ = 0.02;
    TracedValue<double> bottomFlangeWidth_ = 0.2;
    TracedValue<double> bottomFlangeThickness_ = 0.02;
    TracedValue<double> webThickness_ = 0.02;
    TracedValue<double> endToEndHeight_ = 0.6;
};

} // namespace qarn2::geom::detail
