/*
 * Gives a channel's outline and box, combining the x distances in `Reach` with the levels from its
 * base class.
 */
#include <qarn2/sections/CShape.hpp>

namespace qarn2::geom {
namespace {

/// Distances from the origin along x.
struct Reach {
    // Flange widths start at the web's back, x = -web. A web 0.2 thick and a flange 1 wide thus
    // end at 0.9.
    explicit Reach(CShape const& s)
        : web(s.webThickness() / 2.0), topEnd(s.topFlangeWidth() - web),
          bottomEnd(s.bottomFlangeWidth() - web) {}

    // `web` must stay first: the other two are initialised from it.
    TracedValue<double> web, topEnd, bottomEnd;
};

} // namespace

CShape::Loop CShape::generateCcwBoundary_() const {
    auto const [web, topEnd, bottomEnd] = Reach(*this);
    auto const [inner, top, bottom] = levels();
    return {{-web, -bottom}, {bottomEnd, -bottom}, {bottomEnd, -inner}, {web, -inner},
            {web, inner},    {topEnd, inner},      {topEnd, top},       {-web, top}};
}

AlignedBoundingBox CShape::bBox_() const {
    auto const [web, topEnd, bottomEnd] = Reach(*this);
    Levels const y = levels();
    // `web` counts too, since a flange narrower than the web's thickness ends short of its face.
    return {{-web, -y.bottom, 0.0}, {max(max(topEnd, bottomEnd), web), y.top, 0.0}};
}

} // namespace qarn2::geom
