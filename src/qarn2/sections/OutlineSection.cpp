/*
 * Derives properties and B-reps from the outline that a section supplies through
 * generateCcwBoundary_. The distribution is extracted from the properties, which are solved inside
 * cachedProperties.
 */
#include <qarn2/sections/OutlineSection.hpp>
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom::detail {

OutlineSection::LumpedDistribution2 OutlineSection::areaDistribution() const {
    // The qualified call bypasses virtual dispatch, so an override of geometricProperties in a
    // derived section does not affect the distribution.
    return distributionOf(OutlineSection::geometricProperties());
}

OutlineSection::GeometricProperties OutlineSection::geometricProperties() const {
    return cachedProperties([this] {
        GeometricProperties solved = geometricProperties_(generateCcwBoundary_(), 0);
        if (isSymmetricAboutYAxis_()) {
            // Corrected before the record is returned to the cache, so later readers also get
            // exact zeros instead of rounding residue.
            solved.centroid.coord(0, 0.0);
            solved.tPoint.coord(0, 0.0);
            solved.secondMoments.coord(2, 0.0);
        }
        return solved;
    });
}

std::shared_ptr<BRep> OutlineSection::brep_() const {
    return Closed2DGeometry::brep_(generateCcwBoundary_());
}

std::shared_ptr<BRep> OutlineSection::symmetricallyExtrudedBrep(TracedValue<double> const& length) const {
    return symmetricallyExtrudedBrep_(generateCcwBoundary_(), length);
}

} // namespace qarn2::geom::detail
