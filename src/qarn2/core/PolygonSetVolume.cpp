#include <qarn2/core/PolygonSet.hpp>

// The names follow Mirtich's paper. A face is projected along axis c on the plane of the axes a and b;
// Pab is the integral of ab over the projection, and Fbbc that of b²c over the face.

namespace qarn2::geom {
namespace {

using Vector = Vector3_T<Numeric>;

struct ProjectionIntegrals {
    double P1 = 0, Pa = 0, Paa = 0, Paaa = 0, Pb = 0, Pbb = 0, Pbbb = 0, Pab = 0, Paab = 0, Pabb = 0;

    void addEdge(double a0, double b0, double a1, double b1) {
        double const da = a1 - a0, db = b1 - b0;
        double const a0_2 = a0 * a0, a0_3 = a0_2 * a0, a1_2 = a1 * a1;
        double const b0_2 = b0 * b0, b0_3 = b0_2 * b0, b1_2 = b1 * b1, b1_3 = b1_2 * b1;

        double const Ca = a1 * (a0 + a1) + a0_2, Caa = a1 * Ca + a0_3, Caaa = a1 * Caa + a0_3 * a0;
        double const Cb = b1 * (b0 + b1) + b0_2, Cbb = b1 * Cb + b0_3, Cbbb = b1 * Cbb + b0_3 * b0;
        double const Cab = 3 * a1_2 + 2 * a1 * a0 + a0_2, Kab = a1_2 + 2 * a1 * a0 + 3 * a0_2;
        double const Caab = a0 * Cab + 4 * a1_2 * a1, Kaab = a1 * Kab + 4 * a0_3;
        double const Cabb = 4 * b1_3 + 3 * b1_2 * b0 + 2 * b1 * b0_2 + b0_3;
        double const Kabb = b1_3 + 2 * b1_2 * b0 + 3 * b1 * b0_2 + 4 * b0_3;

        P1 += db * (a0 + a1);
        Pa += db * Ca;
        Paa += db * Caa;
        Paaa += db * Caaa;
        Pb += da * Cb;
        Pbb += da * Cbb;
        Pbbb += da * Cbbb;
        Pab += db * (b1 * Cab + b0 * Kab);
        Paab += db * (b1 * Caab + b0 * Kaab);
        Pabb += da * (a1 * Cabb + a0 * Kabb);
    }

    void finish() {
        P1 *= 1.0 / 2;
        Pa *= 1.0 / 6;
        Paa *= 1.0 / 12;
        Paaa *= 1.0 / 20;
        Pb *= -1.0 / 6;
        Pbb *= -1.0 / 12;
        Pbbb *= -1.0 / 20;
        Pab *= 1.0 / 24;
        Paab *= 1.0 / 60;
        Pabb *= -1.0 / 60;
    }
};

/// The integrals over a face of (a, b, c), of their squares, of their cubes and of (a²b, b²c, c²a).
struct FaceIntegrals {
    Vector F1, F2, F3, F4;
};

/// For the face in the plane n · (a, b, c) + w = 0.
FaceIntegrals liftToFace(ProjectionIntegrals const& projection, Vector const& n, double w) {
    auto const& [P1, Pa, Paa, Paaa, Pb, Pbb, Pbbb, Pab, Paab, Pabb] = projection;
    double const na = n.coord(0), nb = n.coord(1);
    double const k1 = 1 / n.coord(2), k2 = k1 * k1, k3 = k1 * k2, k4 = k2 * k2;

    double const linear = na * Pa + nb * Pb;
    double const quadratic = na * na * Paa + 2 * na * nb * Pab + nb * nb * Pbb;
    double const cubic =
        na * na * na * Paaa + 3 * na * na * nb * Paab + 3 * na * nb * nb * Pabb + nb * nb * nb * Pbbb;

    double const Fc = -k2 * (linear + w * P1);
    double const Fcc = k3 * (quadratic + w * (2 * linear + w * P1));
    double const Fccc = -k4 * (cubic + 3 * w * quadratic + w * w * (3 * linear + w * P1));
    double const Fbbc = -k2 * (na * Pabb + nb * Pbbb + w * Pbb);
    double const Fcca = k3 * (na * na * Paaa + 2 * na * nb * Paab + nb * nb * Pabb +
                              w * (2 * (na * Paa + nb * Pab) + w * Pa));
    return {{k1 * Pa, k1 * Pb, Fc},
            {k1 * Paa, k1 * Pbb, Fcc},
            {k1 * Paaa, k1 * Pbbb, Fccc},
            {k1 * Paab, Fbbc, Fcca}};
}

/// The axis of the largest component; of equal ones, the first.
int projectionAxis(Vector const& normal) {
    int const best = std::abs(normal.coord(0)) >= std::abs(normal.coord(1)) ? 0 : 1;
    return std::abs(normal.coord(best)) >= std::abs(normal.coord(2)) ? best : 2;
}

/// The integrals by x, y and z, in coordinates relative to `origin`.
FaceIntegrals integrateFace(PolygonSet const& set, PolygonSet::Face const& face, Vector const& normal,
                            Vector const& origin) {
    int const a = (projectionAxis(normal) + 1) % 3;
    int const b = (a + 1) % 3;
    ProjectionIntegrals projection;
    Vector sum;
    for (std::size_t i = 0; i < face.size(); ++i) {
        Vector const from = set.vertex(face[i]) - origin;
        Vector const to = set.vertex(face[i + 1 < face.size() ? i + 1 : 0]) - origin;
        projection.addEdge(from.coord(a), from.coord(b), to.coord(a), to.coord(b));
        sum += from;
    }
    projection.finish();

    double const w = -normal.dot(sum) / static_cast<double>(face.size());
    auto const [F1, F2, F3, F4] = liftToFace(projection, normal.roll(-a), w);
    return {F1.roll(a), F2.roll(a), F3.roll(a), F4.roll(a)};
}

} // namespace

LumpedDistribution<Traced> PolygonSet::volumeDistribution() const {
    requireFaceNormals();

    // Integrating about the vertices' mean spares a distant body from cancellation.
    Vector centre;
    for (Vector const& vertex : vertices_)
        centre += vertex;
    if (!vertices_.empty())
        centre /= static_cast<double>(vertices_.size());

    double T0 = 0;
    Vector T1, T2, TP;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].empty())
            continue;
        Vector const& n = faceNormals_[i];
        auto const [F1, F2, F3, F4] = integrateFace(*this, faces_[i], n, centre);
        T0 += n.coord(0) * F1.coord(0);
        T1 += n * F2;
        T2 += n * F3;
        TP += n * F4;
    }

    LumpedDistribution<Numeric> const centred(T0, T1 * 0.5, T2 * (1.0 / 3), TP.roll(-1) * 0.5);
    return math::traceable(centred.transform(Transform3_T<Numeric>(centre)));
}

} // namespace qarn2::geom
