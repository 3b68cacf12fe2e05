/*
 * Compares vectors, mass integrals and polygon sets within tolerances, and reports a mismatch as
 * an assertion result with the values in it. The traced overloads evaluate their arguments under
 * the given bindings and end in the plain vector comparison, to whose message the callers append
 * what was compared. The remaining functions build polygon sets and a motion as input for such
 * checks.
 */
#include <support/geometryChecks.hpp>

namespace qarn2::test {
namespace {

testing::Message describe(Vec3 const& v) {
    return testing::Message() << '(' << v.coord(0) << ", " << v.coord(1) << ", " << v.coord(2) << ')';
}

} // namespace

testing::AssertionResult isNear(Vec3 const& actual, Vec3 const& expected, double tolerance) {
    // A NaN fails this comparison, so it is reported as a mismatch.
    if ((actual - expected).norm() <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << describe(actual) << " is not " << describe(expected);
}

testing::AssertionResult isNear(geom::Vector3_T<geom::Traced> const& actual, Vec3 const& expected,
                                BindingSet const& bindings, double tolerance) {
    return isNear(Vec3(actual, bindings), expected, tolerance);
}

testing::AssertionResult isNear(geom::LumpedDistribution<geom::Traced> const& actual,
                                geom::LumpedDistribution<geom::Traced> const& expected,
                                BindingSet const& bindings, double tolerance) {
    double const volume = expected.measure().evaluate(bindings);
    // Negated so that a NaN volume fails as well.
    if (double const found = actual.measure().evaluate(bindings);
        !(std::abs(found - volume) <= tolerance * std::abs(volume)))
        return testing::AssertionFailure() << "the volume " << found << " is not " << volume;

    double const second = Vec3(expected.secondMoments(), bindings).norm();
    // Volume goes with the third power of length and second moments with the fifth, so the root of
    // their product has the fourth, as first moments do. A volume of 4 and second moments of 9
    // give 6.
    double const first = std::sqrt(std::abs(volume) * second);
    // Each moment of inertia is the sum of two second moments, hence the doubled size.
    for (auto const& [name, found, wanted, size] :
         {std::tuple("first moments", actual.firstMoments(), expected.firstMoments(), first),
          std::tuple("second moments", actual.secondMoments(), expected.secondMoments(), second),
          std::tuple("inertia", actual.inertia(), expected.inertia(), 2 * second),
          std::tuple("products", actual.products(), expected.products(), second)})
        if (auto result = isNear(found, Vec3(wanted, bindings), bindings, tolerance * size); !result)
            return result << " in the " << name;
    return testing::AssertionSuccess();
}

testing::AssertionResult windsAboutNormals(geom::PolygonSet const& set, double tolerance) {
    for (std::size_t i = 0; i < set.numFaces(); ++i) {
        auto const& face = set.face(i);
        Vec3 area;
        // A fan from the first corner adds up to twice the face's vector area. In a concave face
        // the triangles that turn the other way subtract, so the direction still holds.
        for (std::size_t k = 1; k + 1 < face.size(); ++k)
            area += (set.vertex(face[k]) - set.vertex(face[0]))
                        .cross(set.vertex(face[k + 1]) - set.vertex(face[0]));
        // Both are unit vectors, so for small angles the length of their difference is the angle
        // in radians.
        if (auto result = isNear(set.faceNormal(i), area.unit(), tolerance); !result)
            return result << " at face " << i;
    }
    return testing::AssertionSuccess();
}

double enclosedVolume(geom::PolygonSet const& set) {
    // About a vertex of the set, which spares a distant body from cancellation.
    double volume = 0;
    for (auto const& face : set.faces()) {
        auto const corner = [&](std::size_t k) { return set.vertex(face[k]) - set.vertex(0); };
        // Each term is six times the signed volume of a tetrahedron with its tip at vertex 0. In a
        // unit cube the three faces at that vertex give 0 and the others 2 each, so 6 / 6 = 1. The
        // sum is positive if the faces wind outward, and independent of the vertex chosen only if
        // they close.
        for (std::size_t k = 1; k + 1 < face.size(); ++k)
            volume += corner(0).dot(corner(k).cross(corner(k + 1)));
    }
    return volume / 6;
}

geom::PolygonSet polygonsOf(geom::BRep const& brep, int resolution, BindingSet const& bindings) {
    geom::PolygonSet set;
    for (std::size_t i = 0; i < brep.numSurfaces(); ++i)
        set.merge(brep.surface(i).polygonSet(bindings, resolution));
    return set;
}

// The half angle 0.55 makes a turn of 1.1 radians about (1, -2, 3). The shift has a part along
// that axis, as 0.7 + 3.8 + 6.9 is not zero, and therefore no point stays fixed.
geom::Transform3_T<geom::Traced> generalMotion() {
    return {{std::cos(0.55), geom::Vector3_T<geom::Traced>(1, -2, 3).unit() * std::sin(0.55)},
            {0.7, -1.9, 2.3}};
}

} // namespace qarn2::test
