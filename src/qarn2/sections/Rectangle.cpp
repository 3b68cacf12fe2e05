/*
 * Computes a rectangle's properties in closed form, apart from a series for torsion, and its
 * shapes from half its size. The distribution feeds geometricProperties, which then fills in the
 * torsion constant and caches the result. The B-reps share one corner list, so their corners are
 * numbered alike.
 */
#include <qarn2/sections/Rectangle.hpp>
#include <qarn2/sections/rectangleGeometry.hpp>
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom {
namespace {

/// Both sums of the series run over the odd numbers up to this one.
constexpr int lastSeriesIndex = 399;

/// From the double sine series of Prandtl's stress function:
/// J = 256 / π⁶ w² h² A Σ 1 / (m² n² (m² h² + n² w²)).
TracedValue<double> torsionConstant(Vector2_T<Traced> const& size, TracedValue<double> const& area) {
    TracedValue<double> const widthSquared = size.coord(0) * size.coord(0);
    TracedValue<double> const heightSquared = size.coord(1) * size.coord(1);
    TracedValue<double> sum;
    // Visits 200 odd values for each index, 40,000 terms in all, which makes the caching in
    // geometricProperties worthwhile.
    for (int m = 1; m <= lastSeriesIndex; m += 2) {
        double const mSquared = m * m;
        TracedValue<double> const heightTerm = mSquared * heightSquared;
        for (int n = 1; n <= lastSeriesIndex; n += 2) {
            double const nSquared = n * n;
            // Dividing by the squares one after the other gives 1 / (m² n²). For a unit square the
            // first term is 1 / (1 + 1) = 0.5, which alone gives J of about 0.133.
            sum += 1.0 / mSquared / nSquared / (heightTerm + nSquared * widthSquared);
        }
    }
    double const pi = zqf_get_pi();
    return 256.0 / (pi * pi * pi * pi * pi * pi) * widthSquared * heightSquared * area * sum;
}

} // namespace

Rectangle::LumpedDistribution2 Rectangle::areaDistribution() const {
    TracedValue<double> const area = size_.coord(0) * size_.coord(1);
    // The empty second entry and the final zero hold because the rectangle is centred on the
    // origin and symmetric about both axes.
    return {area, {}, detail::rectangleMoments(size_) / 12.0, 0.0};
}

Rectangle::GeometricProperties Rectangle::geometricProperties() const {
    return cachedProperties([this] {
        GeometricProperties result = detail::propertiesOf(areaDistribution());
        result.torsionConstant = torsionConstant(size_, result.area);
        return result;
    });
}

std::shared_ptr<BRep> Rectangle::brep_() const {
    return Closed2DGeometry::brep_(detail::rectangleVertices(detail::halfOf(size_)));
}

AlignedBoundingBox Rectangle::bBox_() const {
    return detail::rectangleBox(detail::halfOf(size_));
}

std::shared_ptr<BRep> Rectangle::symmetricallyExtrudedBrep(TracedValue<double> const& length) const {
    return symmetricallyExtrudedBrep_(detail::rectangleVertices(detail::halfOf(size_)), length);
}

} // namespace qarn2::geom
