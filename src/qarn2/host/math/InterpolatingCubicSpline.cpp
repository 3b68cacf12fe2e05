/*
 * Fits a cubic to the points in two steps and then works on it one Bézier segment at a time. The
 * constructor first turns the points into strictly increasing knots, refusing bad input, and then
 * solves a sparse linear system for the tangent at each point. Sampling and projection both
 * rebuild a segment's control points from the stored points, knots and tangents, and evaluate them
 * by the same routine. Knots and tangents are derived from the points, so a change to the points
 * has to rebuild both, as scaling does.
 */
#include <qarn2/host/math/InterpolatingCubicSpline.hpp>

#include <Eigen/SparseCholesky>

namespace qarn2::math {
namespace {

template <class Vector>
constexpr int dimension = std::is_same_v<Vector, math3d::Vector2_T<math3d::Numeric>> ? 2 : 3;

// The running sum of the distances between neighbours. The open points (0,0), (3,4), (3,10) give
// 0, 5, 11. A closed curve gets one more knot, for the segment from the last point back to the
// first.
template <class Vector>
std::vector<double> chordLengthKnots(std::vector<Vector> const& points, bool closed) {
    if (points.size() < (closed ? 3u : 2u))
        throw HostError("A spline needs at least two points, and three when it is closed");
    std::vector<double> knots{0.0};
    for (std::size_t i = 0; i < points.size() - (closed ? 0 : 1); ++i) {
        double const knot = knots.back() + (points[(i + 1) % points.size()] - points[i]).norm();
        // Testing the sum also refuses chords that are finite one by one but overflow together.
        if (!std::isfinite(knot))
            throw HostError("The points of a spline must be finite");
        // This also catches a chord too short to change the sum, such as 1e-17 after a knot at 1.
        // Later divisions by knot intervals rely on strictly increasing knots.
        if (knot == knots.back())
            throw HostError("Consecutive points of a spline must differ");
        knots.push_back(knot);
    }
    return knots;
}

/// The tangents that minimise the bending energy. Summing it segment by segment gives the natural ends and
/// the periodic closure without special rows.
template <class Vector>
std::vector<Vector> solveTangents(std::vector<Vector> const& points, std::vector<double> const& knots) {
    auto const count = static_cast<Eigen::Index>(points.size());
    std::vector<Eigen::Triplet<double>> entries;
    Eigen::MatrixXd loads = Eigen::MatrixXd::Zero(count, dimension<Vector>);
    for (Eigen::Index i = 0; i + 1 < static_cast<Eigen::Index>(knots.size()); ++i) {
        Eigen::Index const j = (i + 1) % count;
        // Multiplying by the whole length makes the stiffness a pure ratio, so the matrix does not
        // depend on the unit of length.
        double const stiffness = knots.back() / (knots[i + 1] - knots[i]);
        Vector const direction = (points[j] - points[i]).unit();
        // Each segment contributes 2a + b = 3d and a + 2b = 3d, times its stiffness, for end
        // tangents a and b and chord direction d. With a single segment both tangents come out as
        // d, a straight line.
        for (auto const& [end, otherEnd] : {std::pair(i, j), std::pair(j, i)}) {
            entries.emplace_back(end, end, 2 * stiffness);
            entries.emplace_back(end, otherEnd, stiffness);
            for (int k = 0; k < dimension<Vector>; ++k)
                loads(end, k) += 3 * stiffness * direction.coord(k);
        }
    }
    Eigen::SparseMatrix<double> matrix(count, count);
    // Triplets for the same entry are summed, which is how an inner point collects the terms of
    // both its segments.
    matrix.setFromTriplets(entries.begin(), entries.end());
    // Each diagonal entry is twice the sum of the others in its row, so the matrix is symmetric
    // and positive definite, as this factorisation wants.
    Eigen::MatrixXd const solution = Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>(matrix).solve(loads);
    // A first chord of 1e-300 on a curve 1e10 long has a stiffness of 1e310, which overflows
    // although its knots are valid.
    if (!solution.allFinite())
        throw HostError("The points of a spline are too unevenly spaced");

    std::vector<Vector> tangents;
    for (Eigen::Index i = 0; i < count; ++i)
        tangents.push_back(Vector::generate([&](int k) { return solution(i, k); }));
    return tangents;
}

/// De Casteljau's evaluation of a Bézier curve, or of a polynomial in Bernstein form. Exact at both ends.
template <class Value, std::size_t N>
Value bezier(std::array<Value, N> controls, double t) {
    // Each pass overwrites the caller's copy in place, one value shorter. At t = 0.5 the values 0,
    // 0, 1, 1 become 0, 0.5, 1, then 0.25, 0.75, then 0.5.
    for (std::size_t size = N - 1; size > 0; --size)
        for (std::size_t i = 0; i < size; ++i)
            controls[i] = controls[i] * (1 - t) + controls[i + 1] * t;
    return controls[0];
}

/// The control values of the derivative, but for a positive factor.
template <class Value, std::size_t N>
std::array<Value, N - 1> differences(std::array<Value, N> const& controls) {
    // The factor left out is N - 1. Code that needs the true speed must multiply by it; finding
    // sign changes does not.
    std::array<Value, N - 1> result;
    for (std::size_t i = 0; i + 1 < N; ++i)
        result[i] = controls[i + 1] - controls[i];
    return result;
}

/// 0, every place between where a polynomial in Bernstein form changes its sign, and 1. It is monotonic
/// between the sign changes of its derivative, so bisection misses none.
template <std::size_t N>
std::vector<double> signChangesAndEnds(std::array<double, N> const& polynomial) {
    std::vector<double> places{0.0};
    if constexpr (N > 1) {
        // The recursion lowers the degree by one until a constant is left, which yields just 0 and
        // 1. The result ascends, so neighbours bound one monotonic stretch.
        std::vector<double> const turns = signChangesAndEnds(differences(polynomial));
        for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
            double low = turns[i];
            double high = turns[i + 1];
            bool const startsNegative = bezier(polynomial, low) < 0;
            // Zero counts as positive. A root that merely touches zero is passed over, as is a
            // stretch of no width between equal turns.
            if (startsNegative == (bezier(polynomial, high) < 0))
                continue;
            // 53 halvings shrink the stretch to at most 2^-53. For the values -1 and 1 they close
            // in on 0.5.
            for (int bit = 0; bit < std::numeric_limits<double>::digits; ++bit) {
                double const middle = 0.5 * (low + high);
                ((bezier(polynomial, middle) < 0) == startsNegative ? low : high) = middle;
            }
            places.push_back(high);
        }
    }
    places.push_back(1.0);
    return places;
}

/// The parameters at which a cubic Bézier curve may be nearest to a point.
template <class Vector>
std::vector<double> nearestCandidates(std::array<Vector, 4> const& controls, Vector const& point,
                                      double size) {
    constexpr double cubicWeights[] = {1, 3, 3, 1};
    constexpr double quadraticWeights[] = {1, 2, 1};
    constexpr double quinticWeights[] = {1, 5, 10, 10, 5, 1};
    std::array<Vector, 3> const velocity = differences(controls);
    // The Bernstein coefficients of (curve - point) · velocity, of degree 3 + 2 = 5, whose sign
    // tells whether the curve is receding or approaching. The weights for coefficient 1 are 1·2/5
    // and 3·1/5, which add up to 1. Dividing by the positive size limits the magnitude without
    // moving a sign change.
    std::array<double, 6> approach{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            approach[i + j] += (controls[i] - point).dot(velocity[j] / size) *
                               (cubicWeights[i] * quadraticWeights[j] / quinticWeights[i + j]);
    return signChangesAndEnds(approach);
}

} // namespace

// The members are initialised in the order of their declaration, and the later ones read the
// earlier. The knots must use the member, since the parameter has been moved from by then.
template <class Tag, template <class> class V>
InterpolatingCubicSpline<Tag, V>::InterpolatingCubicSpline(std::vector<V<Tag>> points, bool closed)
    : points_(std::move(points)), closed_(closed), knots_(chordLengthKnots(points_, closed)),
      tangents_(solveTangents(points_, knots_)) {}

// An inner control point lies a third of the knot interval along the tangent from its end. The end
// point wraps to 0 on a closing segment, but the knot index does not, as the knots have an entry
// for the end.
template <class Tag, template <class> class V>
std::array<V<Tag>, 4> InterpolatingCubicSpline<Tag, V>::controlPoints(std::size_t segment) const {
    std::size_t const end = (segment + 1) % points_.size();
    double const third = (knots_[segment + 1] - knots_[segment]) / 3;
    return {points_[segment], points_[segment] + tangents_[segment] * third,
            points_[end] - tangents_[end] * third, points_[end]};
}

template <class Tag, template <class> class V>
std::vector<V<Tag>> InterpolatingCubicSpline<Tag, V>::polyline(int resolution) const {
    if (resolution < 2)
        throw HostError("A spline's polyline needs at least two points");
    std::vector<V<Tag>> samples;
    samples.reserve(resolution);
    std::size_t segment = 0;
    for (int i = 0; i < resolution; ++i) {
        // Dividing first makes the last ratio exactly 1, so the last parameter equals the last
        // knot and the search below cannot run past it.
        double const parameter = knots_.back() * (i / (resolution - 1.0));
        // Parameters ascend, so one forward sweep suffices. One that equals a knot stays in the
        // earlier segment, at t = 1.
        while (parameter > knots_[segment + 1])
            ++segment;
        double const t = (parameter - knots_[segment]) / (knots_[segment + 1] - knots_[segment]);
        samples.push_back(bezier(controlPoints(segment), t));
    }
    return samples;
}

template <class Tag, template <class> class V>
void InterpolatingCubicSpline<Tag, V>::closestPoint(V<Tag> const& point, V<Tag>& closest) const {
    if (!point.isFinite())
        throw HostError("The point to project on a spline must be finite");

    V<Tag> best = points_.front();
    double bestDistance = std::numeric_limits<double>::infinity();
    auto const consider = [&](V<Tag> const& candidate) {
        if (double const distance = (candidate - point).norm(); distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    };

    // Trying the data points first gives a close bound early, which lets more segments be skipped
    // below.
    std::for_each(points_.begin(), points_.end(), consider);
    for (std::size_t segment = 0; segment < numSegments(); ++segment) {
        auto const controls = controlPoints(segment);
        double reach = 0;
        for (V<Tag> const& control : controls)
            reach = std::max(reach, (control - controls[0]).norm());
        // A segment lies in the convex hull of its controls, so within `reach` of the first. At
        // distance 10 with reach 3 it comes no nearer than 7, and is skipped if 6 has been found.
        if ((controls[0] - point).norm() - reach < bestDistance)
            for (double const t : nearestCandidates(controls, point, reach))
                consider(bezier(controls, t));
    }
    // Written last, so `closest` may be the same object as `point`.
    closest = best;
}

template <class Tag, template <class> class V>
void InterpolatingCubicSpline<Tag, V>::scale(double factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0))
        throw HostError("A spline's scale factor must be positive");
    // Works on a copy and assigns at the end, so a throw from the constructor leaves this spline
    // as it was.
    std::vector<V<Tag>> points = points_;
    for (V<Tag>& point : points)
        point *= factor;
    *this = InterpolatingCubicSpline(std::move(points), closed_);
}

// The cast gives null for another kind of spline. Knots and tangents follow from what is compared.
template <class Tag, template <class> class V>
bool InterpolatingCubicSpline<Tag, V>::operator==(InterpolatingSpline<Tag, V> const& other) const {
    return dynamic_cast<InterpolatingCubicSpline const*>(&other) && closed_ == other.isClosed() &&
           points_ == other.dataPoints();
}

// The member templates are defined here, so a further vector type needs a line here and its
// `extern` twin in the header.
template class InterpolatingCubicSpline<math3d::Numeric, math3d::Vector2_T>;
template class InterpolatingCubicSpline<math3d::Numeric, math3d::Vector3_T>;

} // namespace qarn2::math
