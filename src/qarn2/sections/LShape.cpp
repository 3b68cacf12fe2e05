/*
 * Places an angle's outline and box around the centre of the rectangle where its legs overlap.
 * Reach turns the four dimensions into distances from that origin, and generateCcwBoundary_ and
 * bBox_ both unpack it. The inherited code builds the properties and B-reps from that outline.
 */
#include <qarn2/sections/LShape.hpp>

namespace qarn2::geom {
namespace {

/// Distances from the origin to the faces of the legs, and to their free ends.
struct Reach {
    explicit Reach(LShape const& s)
        : faceX(s.verticalLegThickness() / 2.0), endX(s.endToEndWidth() - faceX),
          faceY(s.horizontalLegThickness() / 2.0), endY(s.endToEndHeight() - faceY) {}

    // The order matters twice: endX and endY are computed from the faces declared before them, and
    // the structured bindings unpack by position. The default dimensions give 0.01, 0.19, 0.01 and
    // 0.59.
    TracedValue<double> faceX, endX, faceY, endY;
};

} // namespace

LShape::LShape(TracedValue<double> const& endToEndWidth, TracedValue<double> const& verticalLegThickness,
               TracedValue<double> const& horizontalLegThickness, TracedValue<double> const& endToEndHeight,
               Transform3_T<Traced> const& localToRef)
    : ConcreteSection(localToRef), endToEndWidth_(endToEndWidth), verticalLegThickness_(verticalLegThickness),
      horizontalLegThickness_(horizontalLegThickness), endToEndHeight_(endToEndHeight) {}

LShape::Loop LShape::generateCcwBoundary_() const {
    auto const [faceX, endX, faceY, endY] = Reach(*this);
    return {{-faceX, -faceY}, {endX, -faceY}, {endX, faceY}, {faceX, faceY}, {faceX, endY}, {-faceX, endY}};
}

AlignedBoundingBox LShape::bBox_() const {
    auto const [faceX, endX, faceY, endY] = Reach(*this);
    // The maxima matter when a leg ends inside the other's thickness: width 0.01 with a vertical
    // leg of 0.02 gives endX = 0, but the box must reach faceX = 0.01.
    return {{-faceX, -faceY, 0.0}, {max(endX, faceX), max(endY, faceY), 0.0}};
}

bool LShape::operator==(LShape const& other) const {
    return endToEndWidth_.isOperationallyEqual(other.endToEndWidth_) &&
           verticalLegThickness_.isOperationallyEqual(other.verticalLegThickness_) &&
           horizontalLegThickness_.isOperationallyEqual(other.horizontalLegThickness_) &&
           endToEndHeight_.isOperationallyEqual(other.endToEndHeight_);
}

} // namespace qarn2::geom
