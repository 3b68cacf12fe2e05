/*
 * Builds one-face sets and counts the angular steps of a sweep.
 */
#include <qarn2/features/RevolutionSurface.hpp>
#include <qarn2/features/tessellation.hpp>

#include <numeric>

namespace qarn2::geom::detail {

PolygonSet singleFace(std::vector<Vector3_T<Numeric>> const& vertices, Vector3_T<Numeric> const& normal) {
    PolygonSet::Face face(vertices.size());
    std::iota(face.begin(), face.end(), 0);
    PolygonSet set(vertices);
    set.addFace(face, normal);
    return set;
}

int numAngularSteps(int resolution, double angle) {
    // At resolution 13, a quarter turn gives 3.25 and so 4 steps.
    double const steps = std::ceil(resolution * angle / (2 * zqf_get_pi()));
    // The comparison is negated so that NaN, which fails every comparison, throws too.
    if (!(std::abs(steps) < std::numeric_limits<int>::max()))
        throw RevolutionSurface::InvalidGeometry();
    return static_cast<int>(steps);
}

} // namespace qarn2::geom::detail
