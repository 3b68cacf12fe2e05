#include <qarn2/host/functions/errorRefinement.hpp>
#include <qarn2/host/runtime/numericFunctions.hpp>

namespace qarn2::functions {
namespace {

/// How far one estimate is trusted: the pieces of a triangle, and the shrinking at a corner.
constexpr double maxPieces = 12;
constexpr double maxShrinking = 100;

/// A corner less re-entrant than this is hardly singular, and left to the rule for smooth solutions.
constexpr double singularAngle = 1.1 * zqf_get_pi();

/// The error that each triangle should be left with. Where the solution is smooth, a triangle with the error
/// e that is cut into n leaves each piece with e/n³, and the fewest pieces are needed when those are all
/// equal.
double shareOfEach(Eigen::VectorXd const& errors, double reduction) {
    double const goal = errors.sum() / reduction;
    double const equalShare = std::pow(goal / errors.array().pow(1.0 / 3).sum(), 1.5);
    // Below a third of a triangle's error its pieces round up to two, so that a small step still makes
    // progress.
    double const typicalError = errors.squaredNorm() / errors.sum();
    return std::min(equalShare, typicalError / 3);
}

/// The angle of the material at each vertex of the boundary, and 0 inside.
std::vector<double> boundaryAngles(SectionMesh const& mesh) {
    std::vector<double> angles(mesh.vertexCount());
    for (int corner = 0; corner < mesh.cornerCount(); ++corner)
        if (mesh.loopOf(mesh.vertex(corner)) != SectionMesh::none)
            angles[mesh.vertex(corner)] += mesh.angle(corner);
    return angles;
}

/// At a re-entrant corner of the angle α, the error of a triangle of size h falls only as h^(2π/α). The sizes
/// go half the way that this asks for, since the triangles are also cut into pieces.
std::vector<double> sizesAtCorners(SectionMesh const& mesh, Eigen::VectorXd const& excess) {
    std::vector<double> const angles = boundaryAngles(mesh);
    std::vector<double> sizes(angles.size(), std::numeric_limits<double>::infinity());
    for (int corner = 0; corner < mesh.cornerCount(); ++corner) {
        int const vertex = mesh.vertex(corner), triangle = corner / 3;
        if (angles[vertex] < singularAngle || excess[triangle] <= 1)
            continue;
        double const shrinking = std::pow(excess[triangle], angles[vertex] / (4 * zqf_get_pi()));
        sizes[vertex] = std::min(sizes[vertex], mesh.diameter(triangle) / std::min(shrinking, maxShrinking));
    }
    return sizes;
}

} // namespace

void refineForErrors(SectionMesh& mesh, Eigen::VectorXd const& errors, double reduction, int maxTriangles) {
    Eigen::VectorXd const excess = errors / shareOfEach(errors, reduction);
    std::vector<double> pieces;
    for (double const ratio : excess)
        pieces.push_back(std::min(std::cbrt(ratio), maxPieces));
    mesh.refine(std::move(pieces), sizesAtCorners(mesh, excess), maxTriangles);
}

} // namespace qarn2::functions
