/*
 * Stores a point with its optional direction and length, and compares all of them. Comparison
 * through the base class leads to the typed overload, which begins with the name check in
 * `Feature`.
 */
#include <qarn2/core/BRepPoint.hpp>
#include <qarn2/core/castAndCompare.hpp>
#include <qarn2/core/featureNames.hpp>

namespace qarn2::geom {

BRepPoint::BRepPoint(Vector3_T<Traced> const& coords, std::u16string const& name)
    : Feature(name), coords_(coords) {}

BRepPoint::BRepPoint(Vector2_T<Traced> const& coords, std::u16string const& name)
    : Feature(name), coords_(coords) {}

// The direction is stored as given, without being normalised.
void BRepPoint::setCanonicalDirection(Vector3_T<Traced> const& direction, std::u16string const& name) {
    direction_ = direction;
    directionName_ = name;
}

void BRepPoint::setCanonicalLength(TracedValue<double> length, std::u16string const& name) {
    length_ = std::move(length);
    lengthName_ = name;
}

std::u16string BRepPoint::canonicalPointName() const {
    return detail::messageString(qv::geometry::brepPoint::PointName);
}

void BRepPoint::transform(Transform3_T<Traced> const& motion) {
    coords_ = motion.xformPoint(coords_);
}

void BRepPoint::scale(TracedValue<double> factor) {
    coords_ *= factor;
}

bool BRepPoint::operator==(Feature const& other) const {
    return detail::castAndCompare(*this, other);
}

// Coordinates, direction and length are compared as expressions, not as numbers, so points that
// evaluate to one position can still differ. Visibility and display names count too.
bool BRepPoint::operator==(BRepPoint const& other) const {
    return Feature::operator==(other) && coords_.isOperationallyEqual(other.coords_) &&
           visible_ == other.visible_ && direction_.isOperationallyEqual(other.direction_) &&
           directionName_ == other.directionName_ && length_.isOperationallyEqual(other.length_) &&
           lengthName_ == other.lengthName_;
}

} // namespace qarn2::geom
