/*
 * Places a tee's outline and box around the centre of its flange. Reach converts the dimensions to
 * positive distances from that origin, and both methods negate them for the left and lower sides.
 * The inherited code builds the properties and B-reps from the outline.
 */
#include <qarn2/sections/TShape.hpp>

namespace qarn2::geom {
namespace {

/// Distances from the origin: along x to the web's faces and the flange's tips, along y to the flange's faces
/// and the web's free end.
struct Reach {
    explicit Reach(TShape const& s)
        : web(s.webThickness() / 2.0), tip(s.flangeWidth() / 2.0), flange(s.flangeThickness() / 2.0),
          foot(s.endToEndHeight() - flange) {}

    // The flange must come before foot, which is computed from it, and the structured bindings
    // rely on the same order. The default dimensions give 0.01, 0.1, 0.01 and 0.59.
    TracedValue<double> web, tip, flange, foot;
};

} // namespace

TShape::TShape(TracedValue<double> const& flangeWidth, TracedValue<double> const& flangeThickness,
               TracedValue<double> const& webThickness, TracedValue<double> const& endToEndHeight,
               Transform3_T<Traced> const& localToRef)
    : ConcreteSection(localToRef), flangeWidth_(flangeWidth), flangeThickness_(flangeThickness),
      webThickness_(webThickness), endToEndHeight_(endToEndHeight) {}

TShape::Loop TShape::generateCcwBoundary_() const {
    auto const [web, tip, flange, foot] = Reach(*this);
    return {{-web, -foot}, {web, -foot},   {web, -flange},  {tip, -flange},
            {tip, flange}, {-tip, flange}, {-tip, -flange}, {-web, -flange}};
}

AlignedBoundingBox TShape::bBox_() const {
    auto const [web, tip, flange, foot] = Reach(*this);
    TracedValue<double> const x = max(tip, web);
    // The lower edge is normally the web's free end, but a height below the flange thickness ends
    // inside the flange: height 0.01 with thickness 0.02 gives foot = 0, so flange = 0.01 sets the
    // edge.
    return {{-x, -max(foot, flange), 0.0}, {x, flange, 0.0}};
}

bool TShape::operator==(TShape const& other) const {
    return flangeWidth_.isOperationallyEqual(other.flangeWidth_) &&
           flangeThickness_.isOperationallyEqual(other.flangeThickness_) &&
           webThickness_.isOperationallyEqual(other.webThickness_) &&
           endToEndHeight_.isOperationallyEqual(other.endToEndHeight_);
}

} // namespace qarn2::geom
