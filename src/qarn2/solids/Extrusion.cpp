/*
 * Copies, compares and integrates a swept section. The volume's moments follow from those of the
 * section's area, so no B-rep is needed.
 */
#include <qarn2/sections/RegularPolygon.hpp>
#include <qarn2/solids/Extrusion.hpp>

namespace qarn2::geom {

Extrusion::Extrusion() : Extrusion(RegularPolygon(), 1.0) {}

Extrusion::Extrusion(Closed2DGeometry const& section, TracedValue<double> const& length)
    : section_(section.cloneClosed2DGeometry()), length_(length) {}

Extrusion& Extrusion::operator=(Extrusion const& other) {
    // Clones the section again, so that the two extrusions never share its caches.
    crossSection(*other.section_);
    length_ = other.length_;
    return *this;
}

LumpedDistribution<Traced> Extrusion::volumeDistribution() const {
    auto const [area, first, second, product] = section_->areaDistribution();
    // Sweeping multiplies the in-plane moments by the length. Along z, length 6 and area 2 give 6³
    // · 2 / 12 = 36.
    return {length_ * area,
            {length_ * first.coord(0), length_ * first.coord(1), 0.0},
            {length_ * second.coord(0), length_ * second.coord(1), length_ * length_ * length_ * area / 12.0},
            {0.0, 0.0, length_ * product}};
}

bool Extrusion::operator==(Extrusion const& other) const {
    return *section_ == *other.section_ && length_.isOperationallyEqual(other.length_);
}

} // namespace qarn2::geom
