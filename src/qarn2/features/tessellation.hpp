#pragma once

/// Steps that several features take on the way to numbers.

#include <qarn2/core/PolygonSet.hpp>

namespace qarn2::geom::detail {

/// `Base` is `BRepCurve` or `BRepSurface`, whose `InvalidResolution` this throws.
template <class Base>
void checkResolution(int resolution, int lowest, int highest) {
    if (resolution < lowest || resolution > highest)
        throw typename Base::InvalidResolution();
}

/// For a resolution that counts the points round a circle.
template <class Base>
void checkCircleResolution(int resolution) {
    checkResolution<Base>(resolution, 3, 1024);
}

/// The set whose one face runs through all the vertices in order.
PolygonSet singleFace(std::vector<Vector3_T<Numeric>> const& vertices, Vector3_T<Numeric> const& normal);

/// The number of steps over an angle, at `resolution` steps to the full turn; not positive unless the angle
/// is. Throws `RevolutionSurface::InvalidGeometry` if the angle is not finite or the number does not fit.
int numAngularSteps(int resolution, double angle);

} // namespace qarn2::geom::detail
