#include <qarn2/host/functions/AreaMoments.hpp>
#include <qarn2/host/functions/QuadraticElements.hpp>
#include <qarn2/host/functions/errorRefinement.hpp>
#include <qarn2/host/functions/torsion.hpp>

#include <algorithm>
#include <cmath>

namespace qarn2::functions {
namespace {

/// The bounds on the work. The largest mesh takes about 700 MB, and all meshes together a few seconds.
constexpr int maxTriangles = 500'000;
constexpr int maxTrianglesInAll = 1'000'000;
constexpr std::size_t maxRounds = 60;

/// The middle of the bounds is within half their gap of the truth. A tenth is kept in reserve.
constexpr double gapPerError = 1.8;
/// Refinement aims this much below the allowed gap, lest it fall just short and need another round.
constexpr double aimBelow = 1.25;
/// The most by which one round should reduce the gap: a coarse solution cannot tell where a fine one errs.
constexpr double maxReduction = 60;

/// Edges shorter than this part of the mean wall thickness are dropped, since they would put needles into the
/// mesh; the last point of a computed circle is often 1e-16 from the first.
constexpr double negligibleLength = 1e-7;

/// The least mean wall thickness, as a part of the perimeter. The bounds hold for the mesh's coordinates, and
/// the rounding of those would falsify a thinner wall unnoticed.
constexpr double thinnestWall = 1e-11;

using Field = QuadraticElements::Field;
using Function = QuadraticElements::Function;
using Boundary = QuadraticElements::Boundary;

/// Coordinates about the centroid, along the principal axes and in units of the polar radius of gyration.
/// In them 1, x and y are orthogonal over the section, however thin it is.
class PrincipalFrame {
public:
    explicit PrincipalFrame(AreaMoments const& moments)
        : cx_(moments.cx), cy_(moments.cy), unit_(std::sqrt((moments.xx + moments.yy) / moments.area)) {
        long double const angle = std::atan2(2 * moments.xy, moments.xx - moments.yy) / 2;
        cos_ = std::cos(angle);
        sin_ = std::sin(angle);
    }

    Loops toLocal(Loops loops) const {
        for (Loop& loop : loops)
            for (Point2& point : loop) {
                long double const x = (point[0] - cx_) / unit_, y = (point[1] - cy_) / unit_;
                point = {static_cast<double>(cos_ * x + sin_ * y), static_cast<double>(cos_ * y - sin_ * x)};
            }
        return loops;
    }

    Torsion toGlobal(Torsion const& local) const {
        auto const [x, y] = local.centreOfTwist;
        return {static_cast<double>(local.constant * unit_ * unit_ * unit_ * unit_),
                {static_cast<double>(cx_ + unit_ * (cos_ * x - sin_ * y)),
                 static_cast<double>(cy_ + unit_ * (sin_ * x + cos_ * y))},
                local.unknowns};
    }

private:
    long double cx_, cy_, unit_, cos_, sin_;
};

/// A hole that shrinks to a point is dropped. One that shrinks to a line is a crack, which weakens the
/// section however narrow it is, and stays as given.
Loops withoutShortEdges(Loops const& loops, double shortest) {
    Loops result;
    for (Loop const& loop : loops) {
        Loop kept;
        for (Point2 const& point : loop)
            if (kept.empty() || distance(point, kept.back()) > shortest)
                kept.push_back(point);
        while (kept.size() > 1 && distance(kept.back(), kept.front()) <= shortest)
            kept.pop_back();
        if (kept.size() >= 3)
            result.push_back(std::move(kept));
        else if (kept.size() == 2)
            result.push_back(loop);
    }
    return result;
}

Field quarterTurn(Field const& field) {
    Field turned(2, field.cols());
    turned << -field.row(1), field.row(0);
    return turned;
}

/// The warping about the pole (a, b) is that about the origin plus ay - bx.
Point2 centreOfTwist(QuadraticElements const& elements, Function warping) {
    Function const weights = elements.weighted(Function::Ones(elements.nodeCount()));
    warping.array() -= weights.dot(warping) / weights.sum();
    auto const slopeAlong = [&](int axis) {
        Function const coordinate = elements.positions().row(axis);
        Function const moments = elements.weighted(coordinate);
        return moments.dot(warping) / moments.dot(coordinate);
    };
    return {-slopeAlong(1), slopeAlong(0)};
}

struct Solution {
    Torsion torsion;
    /// What each triangle adds to the gap between the bounds, relative to the torsion constant.
    Eigen::VectorXd gaps;
};

/// The stress of a warping is its gradient plus the rotation (-y, x); that of a stress function is its turned
/// gradient. Each is best when it makes its distance from zero or from the rotation least. The bound and the
/// gap are sums of squares: as the polar moment less a work term, a thin open section would lose its digits.
std::optional<Solution> solveOn(SectionMesh const& mesh) {
    if (!mesh.isUpright())
        return std::nullopt;
    QuadraticElements const elements(mesh);
    Field const positions = elements.positionField();
    Field const rotation = quarterTurn(positions);

    auto const warping = elements.fitGradient(-rotation, Boundary::Free);
    auto const stressFunction =
        warping ? elements.fitGradient(positions, Boundary::LevelOnEachLoop) : std::nullopt;
    if (!stressFunction)
        return std::nullopt;

    Field const stress = elements.gradient(*warping) + rotation;
    Eigen::VectorXd const gaps = elements.energies(stress - quarterTurn(elements.gradient(*stressFunction)));
    double const constant = elements.energies(stress).sum() - gaps.sum() / 2;
    if (!std::isfinite(constant) || constant <= 0)
        return std::nullopt;
    return Solution{{constant, centreOfTwist(elements, *warping), elements.nodeCount()}, gaps / constant};
}

/// What is remembered of the solution on one mesh.
struct Round {
    double gap;
    Torsion torsion;
};

/// True if a mesh a hundred times larger has hardly narrowed the gap: rounding then outweighs refinement.
bool hasStalled(std::vector<Round> const& rounds) {
    Round const& last = rounds.back();
    return std::any_of(rounds.begin(), rounds.end(), [&](Round const& earlier) {
        return last.torsion.unknowns > 100 * earlier.torsion.unknowns && last.gap > 0.9 * earlier.gap;
    });
}

/// The error of the centre of twist per unit of gap. It falls in step with the gap, so the way that the
/// centre has come from coarser meshes shows how far it has yet to go. Without such a mesh, it is taken to be
/// the radius of gyration, which is on the safe side.
double centreErrorPerGap(std::vector<Round> const& rounds) {
    Round const& last = rounds.back();
    std::optional<double> steepest;
    for (Round const& earlier : rounds)
        if (earlier.gap > 2 * last.gap) {
            double const way = distance(earlier.torsion.centreOfTwist, last.torsion.centreOfTwist);
            steepest = std::max(steepest.value_or(0), way / (earlier.gap - last.gap));
        }
    return steepest.value_or(1);
}

/// The first of the fewest equal steps that achieve the whole reduction.
double nextReduction(double whole) {
    return std::pow(whole, 1 / std::ceil(std::log(whole) / std::log(maxReduction)));
}

std::optional<Torsion> solveAdaptively(SectionMesh mesh, double accuracy) {
    std::vector<Round> rounds;
    int trianglesInAll = mesh.triangleCount();
    while (mesh.triangleCount() < maxTriangles && trianglesInAll < maxTrianglesInAll &&
           rounds.size() < maxRounds) {
        std::optional<Solution> const solution = solveOn(mesh);
        if (!solution)
            break;
        auto const& [torsion, gaps] = *solution;
        double const gap = gaps.sum();
        rounds.push_back({gap, torsion});
        double const allowedGap = accuracy / std::max(1 / gapPerError, centreErrorPerGap(rounds));
        if (gap <= allowedGap)
            return torsion;
        if (hasStalled(rounds))
            break;
        refineForErrors(mesh, gaps, nextReduction(aimBelow * gap / allowedGap), maxTriangles);
        trianglesInAll += mesh.triangleCount();
    }
    return std::nullopt;
}

} // namespace

std::optional<Torsion> solveTorsion(Loops const& loops, double accuracy) {
    std::optional<std::vector<Triangle>> const triangles = triangulateSection(loops);
    if (!triangles)
        return std::nullopt;
    AreaMoments const moments(loops);
    auto const meanWall = static_cast<double>(2 * moments.area / perimeter(loops));
    if (meanWall < thinnestWall * perimeter(loops))
        return std::nullopt;

    PrincipalFrame const frame(moments);
    Loops const simplified = withoutShortEdges(loops, negligibleLength * meanWall);
    auto const simplifiedTriangles = simplified == loops ? std::nullopt : triangulateSection(simplified);
    std::optional<Torsion> const local =
        solveAdaptively(simplifiedTriangles ? SectionMesh(frame.toLocal(simplified), *simplifiedTriangles)
                                            : SectionMesh(frame.toLocal(loops), *triangles),
                        accuracy);
    if (!local)
        return std::nullopt;
    Torsion const torsion = frame.toGlobal(*local);
    return std::isnormal(torsion.constant) ? std::optional(torsion) : std::nullopt;
}

} // namespace qarn2::functions
