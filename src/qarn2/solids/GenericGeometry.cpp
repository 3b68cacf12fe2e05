/*
 * Scales, integrates and compares a solid held as a B-rep, where a distribution given with it
 * takes precedence over integration.
 */
#include <qarn2/solids/GenericGeometry.hpp>

namespace qarn2::geom {

void GenericGeometry::scale(TracedValue<double> const& factor) {
    // Works on a copy that is moved in last, so an exception on the way leaves both members as
    // they were.
    BRep scaled = brep_;
    scaled.scale(factor);
    if (distribution_)
        distribution_ = distribution_->convertVolumeDistribution(factor);
    brep_ = std::move(scaled);
}

LumpedDistribution<Traced> GenericGeometry::volumeDistribution() const {
    return distribution_ ? *distribution_ : brep_.volumeDistribution(volumeResolution_());
}

bool GenericGeometry::operator==(GenericGeometry const& other) const {
    return brep_ == other.brep_ && distribution_.has_value() == other.distribution_.has_value() &&
           (!distribution_ || distribution_->isOperationallyEqual(*other.distribution_));
}

} // namespace qarn2::geom
