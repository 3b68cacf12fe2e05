#include <qarn2/host/math/bestFitPlane3D.hpp>
#include <qarn2/host/runtime/numericFunctions.hpp>

// One template serves numbers and expressions, so it decides nothing with `if`: choices are `ternary`.

namespace qarn2::math {
namespace {

using math3d::Vector3_T;
using namespace zq_math::comp_trace;

bool isKnownZero(double x) {
    return x == 0;
}

bool isKnownZero(TracedValue<double> const& x) {
    double value = 1;
    return x.getConstant(value) && value == 0;
}

template <class Tag>
Vector3_T<Tag> choose(typename Tag::Boolean const& condition, Vector3_T<Tag> const& a,
                      Vector3_T<Tag> const& b) {
    return Vector3_T<Tag>::generate([&](int i) { return ternary(condition, a.coord(i), b.coord(i)); });
}

template <class Tag>
Vector3_T<Tag> magnitudes(Vector3_T<Tag> const& v) {
    return Vector3_T<Tag>::generate([&](int i) { return max(v.coord(i), -v.coord(i)); });
}

/// Of the offsets from the first point to the others, the one with the largest score.
template <class Tag, class Score>
Vector3_T<Tag> bestOffset(std::vector<Vector3_T<Tag>> const& points, Score const& score) {
    Vector3_T<Tag> best = points[1] - points[0];
    auto bestScore = score(best);
    for (std::size_t i = 2; i < points.size(); ++i) {
        Vector3_T<Tag> const offset = points[i] - points[0];
        auto const offsetScore = score(offset);
        best = choose<Tag>(offsetScore > bestScore, offset, best);
        bestScore = max(bestScore, offsetScore);
    }
    return best;
}

/// Whether the cross product of two offsets is more than the rounding of the points could have made it.
/// Each coordinate is judged alone, so a sliver along an axis may be as thin as it likes.
template <class Tag>
typename Tag::Boolean spanPlane(Vector3_T<Tag> const& a, Vector3_T<Tag> const& b,
                                Vector3_T<Tag> const& origin) {
    Vector3_T<Tag> const reach = magnitudes(a) + magnitudes(b);
    Vector3_T<Tag> const rounding = (magnitudes(origin) + reach) * zqf_get_eps();
    Vector3_T<Tag> const excess =
        magnitudes(a.cross(b)) - (reach.roll(-1) * rounding.roll(1) + reach.roll(1) * rounding.roll(-1));
    return max(max(excess.coord(0), excess.coord(1)), excess.coord(2)) > 0.0;
}

/// The scatter matrix of a point set in an orthonormal frame that can be turned.
template <class Tag>
class Scatter {
public:
    using Scalar = typename Tag::Scalar;
    using Vector = Vector3_T<Tag>;

    Scatter(Vector const& x, Vector const& z) : axes_{x, z.cross(x), z} {}

    void add(Vector const& offset) {
        Scalar const local[] = {offset.dot(axes_[0]), offset.dot(axes_[1]), offset.dot(axes_[2])};
        for (int i = 0; i < 3; ++i) {
            diagonal_[i] += local[i] * local[i];
            mixed_[i] += local[(i + 1) % 3] * local[(i + 2) % 3];
        }
    }

    /// By Jacobi's method, which unlike QR keeps the relative accuracy of small eigenvalues when the frame
    /// is nearly right from the start (Demmel and Veselić, 1992). It converges quadratically.
    Vector leastAxis() {
        constexpr int sweeps = 4;
        for (int turn = 0; turn < 3 * sweeps; ++turn)
            turnAbout(turn % 3);
        Vector const lesser = choose<Tag>(diagonal_[0] < diagonal_[1], axes_[0], axes_[1]);
        return choose<Tag>(min(diagonal_[0], diagonal_[1]) < diagonal_[2], lesser, axes_[2]).unit();
    }

private:
    /// Turns the frame about axis r so that the mixed entry of the other two vanishes.
    void turnAbout(int r) {
        if (isKnownZero(mixed_[r]))
            return;
        int const p = (r + 1) % 3;
        int const q = (r + 2) % 3;
        Scalar const gap = 0.5 * (diagonal_[q] - diagonal_[p]);
        Scalar const radius = euclideanNorm(gap, mixed_[r], Scalar());
        Scalar const tangent =
            mixed_[r] / ternary(gap < 0.0, gap - radius, ternary(radius <= 0.0, 1.0, gap + radius));
        Scalar const cosine = 1.0 / euclideanNorm(Scalar(1.0), tangent, Scalar());
        Scalar const sine = tangent * cosine;

        auto const turn = [&](auto& first, auto& second) {
            auto const turned = first * cosine - second * sine;
            second = first * sine + second * cosine;
            first = turned;
        };
        turn(axes_[p], axes_[q]);
        turn(mixed_[q], mixed_[p]);
        Scalar const shift = tangent * std::exchange(mixed_[r], Scalar());
        diagonal_[p] -= shift;
        diagonal_[q] += shift;
    }

    Vector axes_[3];
    Scalar diagonal_[3]{};
    Scalar mixed_[3]{}; ///< entry i joins the two axes other than i
};

template <class Tag>
typename Tag::Boolean fitPlane(std::vector<Vector3_T<Tag>> const& points, Vector3_T<Tag>& point,
                               Vector3_T<Tag>& normal) {
    using Vector = Vector3_T<Tag>;
    if (points.size() < 3)
        return false;

    // The largest triangle that is quick to find gives a first plane, and the unit of length.
    Vector const longest = bestOffset(points, [](Vector const& offset) { return offset.norm(); });
    auto const size = max(longest.norm(), std::numeric_limits<double>::min());
    Vector const along = longest / size;
    Vector const across =
        bestOffset(points, [&](Vector const& offset) { return along.cross(offset).norm(); }) / size;

    Vector const origin = points[0];
    Vector sum;
    for (std::size_t i = 1; i < points.size(); ++i)
        sum += points[i] - origin;
    Vector const mean = sum / static_cast<double>(points.size());

    normal = along.cross(across).unit();
    if (points.size() > 3) {
        // In a thin set, rounding tilts that normal along the set's length, where it is known best.
        Scatter<Tag> scatter(along, (normal - along * normal.dot(along)).unit());
        for (Vector const& p : points)
            scatter.add((p - origin - mean) / size);
        normal = scatter.leastAxis();
    }
    point = origin + mean;
    auto const isFinite = mean.norm() <= std::numeric_limits<double>::max();
    return all(isFinite, spanPlane(along, across, origin / size));
}

} // namespace

bool bestFitPlane3D(std::vector<Vector3_T<Numeric>> const& points, Vector3_T<Numeric>& point,
                    Vector3_T<Numeric>& normal) {
    return fitPlane(points, point, normal);
}

TracedValue<bool> bestFitPlane3D(std::vector<Vector3_T<Traced>> const& points, Vector3_T<Traced>& point,
                                 Vector3_T<Traced>& normal) {
    return fitPlane(points, point, normal);
}

} // namespace qarn2::math
