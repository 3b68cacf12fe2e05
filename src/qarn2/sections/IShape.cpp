/*
 * Turns the dimensions of an I-beam into its outline and bounding box. Both take half-widths from
 * Reach and heights from levels(), as distances from the origin that are negated for the left and
 * lower sides.
 */
#include <qarn2/sections/IShape.hpp>

namespace qarn2::geom {
namespace {

/// Distances from the origin along x.
struct Reach {
    explicit Reach(IShape const& s)
        : web(s.webThickness() / 2.0), topEnd(s.topFlangeWidth() / 2.0),
          bottomEnd(s.bottomFlangeWidth() / 2.0) {}

    TracedValue<double> web, topEnd, bottomEnd;
};

} // namespace

IShape::Loop IShape::generateCcwBoundary_() const {
    auto const [web, topEnd, bottomEnd] = Reach(*this);
    auto const [inner, top, bottom] = levels();
    return {{-bottomEnd, -bottom}, {bottomEnd, -bottom}, {bottomEnd, -inner}, {web, -inner},
            {web, inner},          {topEnd, inner},      {topEnd, top},       {-topEnd, top},
            {-topEnd, inner},      {-web, inner},        {-web, -inner},      {-bottomEnd, -inner}};
}

AlignedBoundingBox IShape::bBox_() const {
    auto const [web, topEnd, bottomEnd] = Reach(*this);
    Levels const y = levels();
    // The web counts too, as it may be wider than both flanges: flanges of 0.2 and a web of 0.3
    // give x = 0.15.
    TracedValue<double> const x = max(max(topEnd, bottomEnd), web);
    return {{-x, -y.bottom, 0.0}, {x, y.top, 0.0}};
}

} // namespace qarn2::geom
