/*
 * Keeps the full-turn flag and the angle in step through their setters, and compares solids by
 * their stored values.
 */
#include <qarn2/core/castAndCompare.hpp>
#include <qarn2/solids/SolidOfRevolution.hpp>

namespace qarn2::geom {

void SolidOfRevolution::isFullRevolution(bool full) {
    fullRevolution_ = full;
    if (full)
        angle_ = fullTurn;
}

void SolidOfRevolution::angle(TracedValue<double> angle) {
    angle_ = std::move(angle);
    fullRevolution_ = false;
}

bool SolidOfRevolution::operator==(Geometry const& other) const {
    return detail::castAndCompare(*this, other);
}

// Two solids that both sweep 2π still differ if just one has the flag set. The profiles are not
// compared here.
bool SolidOfRevolution::operator==(SolidOfRevolution const& other) const {
    return fullRevolution_ == other.fullRevolution_ && angle_.isOperationallyEqual(other.angle_) &&
           crossSectionResolution_ == other.crossSectionResolution_;
}

} // namespace qarn2::geom
