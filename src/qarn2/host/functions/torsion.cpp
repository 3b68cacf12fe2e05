#include <qarn2/host/functions/AreaMoments.hpp>
#include <qarn2/host/functions/QuadraticElements.hpp>
#include <qarn2/host/functions/torsion.hpp>
#include <qarn2/host/runtime/numericFunctions.hpp>

#include <cmath>

namespace qarn2::functions {
namespace {

constexpr int maxTriangles = 250'000;
constexpr int maxTrianglesInAll = 750'000;
constexpr int maxRounds = 60;

using Field = QuadraticElements::Field;
using Function = QuadraticElements::Function;
using Boundary = QuadraticElements::Boundary;

/// Coordinates about the centroid, along the principal axes and in units of the polar radius of gyration.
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

Loops withoutShortEdges(Loops const& loops, double tolerance) {
    auto const isNear = [tolerance](Point2 const& a, Point2 const& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1]) <= tolerance;
    };
    Loops result;
    for (Loop const& loop : loops) {
        Loop kept;
        for (Point2 const& point : loop)
            if (kept.empty() || !isNear(point, kept.back()))
                kept.push_back(point);
        while (kept.size() > 1 && isNear(kept.back(), kept.front()))
            kept.pop_back();
        if (kept.size() >= 3)
            result.push_back(std::move(kept));
    }
    return result;
}

Field quarterTurn(Field const& field) {
    Field turned(2, field.cols());
    turned << -field.row(1), field.row(0);
    return turned;
}

struct Solution {
    double upperBound;
    Eigen::VectorXd gaps;
    Point2 centreOfTwist;
    int unknowns;
};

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

Solution solveOn(SectionMesh const& mesh) {
    QuadraticElements const elements(mesh);
    Field const positions = elements.positionField();
    Field const rotation = quarterTurn(positions);

    Function const warping = elements.fitGradient(-rotation, Boundary::Free);
    Function const prandtl = elements.fitGradient(positions, Boundary::LevelOnEachLoop);
    Field const warpingStress = elements.gradient(warping) + rotation;
    Field const prandtlStress = quarterTurn(elements.gradient(prandtl));
    return {elements.energies(warpingStress).sum(), elements.energies(warpingStress - prandtlStress),
            centreOfTwist(elements, warping), elements.nodeCount()};
}

void refine(SectionMesh& mesh, Eigen::VectorXd const& errors, double goal) {
    std::vector<double> angles(mesh.vertexCount());
    for (int corner = 0; corner < mesh.cornerCount(); ++corner)
        angles[mesh.vertex(corner)] += mesh.angle(corner);

    double const share = std::pow(goal / errors.array().pow(1.0 / 3).sum(), 1.5);
    std::vector<double> sizes(mesh.vertexCount(), std::numeric_limits<double>::infinity());
    std::vector<double> pieces(mesh.triangleCount());
    double const k1 = 0.7, k2 = 16, k3 = .5, k4 = 1e-2, k5 = 1;
    for (int corner = 0; corner < mesh.cornerCount(); ++corner) {
        int const vertex = mesh.vertex(corner);
        double const ratio = share / errors[corner / 3];
        pieces[corner / 3] = std::min(k2, k1 * std::pow(ratio, -1.0 / 3));
        if (k5 * ratio < 1 && mesh.loopOf(vertex) != SectionMesh::none &&
            angles[vertex] > 1.1 * zqf_get_pi()) {
            double const factor =
                std::max(k4, std::pow(k5 * ratio, k3 * angles[vertex] / (2 * zqf_get_pi())));
            sizes[vertex] = std::min(sizes[vertex], factor * mesh.diameter(corner / 3));
        }
    }
    mesh.refine(pieces, sizes, maxTriangles);
}

std::optional<Torsion> solveAdaptively(SectionMesh mesh, double tolerance) {
    int solved = 0;
    for (int round = 0; round < maxRounds; ++round) {
        solved += mesh.triangleCount();
        if (mesh.triangleCount() >= maxTriangles || solved > maxTrianglesInAll)
            break;
        for (int t = 0; t < mesh.triangleCount(); ++t)
            if (!(mesh.area(t) > 0))
                return std::nullopt;
        Solution const solution = solveOn(mesh);
        double const gap = solution.gaps.sum();
        if (!std::isfinite(gap))
            break;
        if (gap <= tolerance * (solution.upperBound - gap))
            return Torsion{solution.upperBound - gap / 2, solution.centreOfTwist, solution.unknowns};
        double const goal = std::max(0.7 * tolerance * solution.upperBound, gap / 30);
        refine(mesh, solution.gaps, goal);
    }
    return std::nullopt;
}

} // namespace

std::optional<Torsion> solveTorsion(Loops const& loops, double tolerance) {
    if (!triangulateSection(loops))
        return std::nullopt;
    AreaMoments const moments(loops);
    double const meanWall = static_cast<double>(2 * moments.area / perimeter(loops));
    for (double const shortest : {1e-7 * meanWall, 0.0}) {
        Loops const simplified = withoutShortEdges(loops, shortest);
        auto const triangles = triangulateSection(simplified);
        if (!triangles)
            continue;
        PrincipalFrame const frame(moments);
        auto const local = solveAdaptively(SectionMesh(frame.toLocal(simplified), *triangles), tolerance);
        if (!local)
            break;
        Torsion const torsion = frame.toGlobal(*local);
        if (std::isnormal(torsion.constant))
            return torsion;
        break;
    }
    return std::nullopt;
}

} // namespace qarn2::functions
