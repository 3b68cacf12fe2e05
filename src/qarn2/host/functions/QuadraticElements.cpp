#include <qarn2/host/functions/QuadraticElements.hpp>

#include <Eigen/SparseCholesky>

#include <algorithm>
#include <numeric>

namespace qarn2::functions {

namespace {

constexpr int none = SectionMesh::none;

/// Each pass of iterative refinement gains several digits, unless the mesh is beyond rescue.
constexpr int maxPasses = 8;
/// A correction with less than this share of the misfit's energy is the last.
constexpr double negligibleEnergy = 1e-8;
/// Raising the diagonal by its own rounding error keeps the pivots of a hair-thin wall positive.
constexpr double diagonalScale = 1 + 1e-15;

/// About three seconds of factorising.
constexpr double maxOperations = 4e9;

using Sparse = Eigen::SparseMatrix<double, Eigen::ColMajor, Eigen::Index>;

/// Factorises a matrix in the order in which it is numbered.
struct Cholesky : Eigen::SimplicialLDLT<Sparse, Eigen::Upper, Eigen::NaturalOrdering<Eigen::Index>> {
    /// The cost of factorising, which is known once the pattern has been analysed.
    double operations() const { return m_nonZerosPerCol.cast<double>().squaredNorm(); }
};

/// Each edge is represented by one of the corners opposite it.
bool representsEdge(SectionMesh const& mesh, int corner) {
    return mesh.facing(corner) < corner;
}

/// For each vertex, its place in an order of elimination that causes little fill.
Eigen::VectorXi eliminationRanks(SectionMesh const& mesh) {
    std::vector<Eigen::Triplet<float>> entries;
    for (int vertex = 0; vertex < mesh.vertexCount(); ++vertex)
        entries.emplace_back(vertex, vertex, 1);
    for (int corner = 0; corner < mesh.cornerCount(); ++corner)
        if (representsEdge(mesh, corner)) {
            int const a = mesh.vertex(SectionMesh::next(corner)),
                      b = mesh.vertex(SectionMesh::previous(corner));
            entries.emplace_back(std::min(a, b), std::max(a, b), 1);
        }
    Eigen::SparseMatrix<float> graph(mesh.vertexCount(), mesh.vertexCount());
    graph.setFromTriplets(entries.begin(), entries.end());
    Eigen::AMDOrdering<int>::PermutationType order;
    Eigen::AMDOrdering<int>()(graph.selfadjointView<Eigen::Upper>(), order);
    return order.inverse().eval().indices();
}

} // namespace

/// The factorised stiffness matrix under a condition on the boundary.
class QuadraticElements::Stiffness {
public:
    Stiffness(QuadraticElements const& space, Boundary boundary) {
        numberUnknowns(space.loops_, boundary);
        factors_.setShift(0, diagonalScale);
        Sparse const matrix = assemble(space.elements_);
        factors_.analyzePattern(matrix);
        if (factors_.operations() <= maxOperations) {
            factors_.factorize(matrix);
            isFactorised_ = factors_.info() == Eigen::Success;
        }
    }

    bool isFactorised() const { return isFactorised_; }

    Function solve(Function const& loads) const {
        Eigen::VectorXd gathered = Eigen::VectorXd::Zero(count_);
        for (int node = 0; node < loads.size(); ++node)
            if (unknowns_[node] != fixed)
                gathered[unknowns_[node]] += loads[node];
        Function solution = Function::Zero(loads.size());
        Eigen::VectorXd const values = factors_.solve(gathered);
        for (int node = 0; node < loads.size(); ++node)
            if (unknowns_[node] != fixed)
                solution[node] = values[unknowns_[node]];
        return solution;
    }

private:
    static constexpr int fixed = -1;

    /// Keeps the order of the nodes. The level of a hole stands in the place of the hole's last node.
    void numberUnknowns(std::vector<int> const& loops, Boundary boundary) {
        int const nodeCount = static_cast<int>(loops.size());
        auto const groupOf = [&](int node) { return boundary == Boundary::Free ? none : loops[node]; };
        std::vector<int> lastNodes(*std::max_element(loops.begin(), loops.end()) + 1);
        for (int node = 0; node < nodeCount; ++node)
            if (groupOf(node) != none)
                lastNodes[groupOf(node)] = node;
        auto const leaderOf = [&](int node) {
            return groupOf(node) == none ? node : lastNodes[groupOf(node)];
        };

        int const anchor = boundary == Boundary::Free ? nodeCount - 1 : lastNodes.front();
        unknowns_.assign(nodeCount, fixed);
        for (int node = 0; node < nodeCount; ++node)
            if (leaderOf(node) == node && node != anchor)
                unknowns_[node] = count_++;
        for (int node = 0; node < nodeCount; ++node)
            unknowns_[node] = unknowns_[leaderOf(node)];
    }

    /// The upper triangle.
    Sparse assemble(std::vector<Element> const& elements) const {
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(21 * elements.size());
        for (Element const& element : elements) {
            Eigen::Matrix<double, 6, 6> const local = element.stiffness();
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) {
                    int const row = unknowns_[element.nodes[i]], column = unknowns_[element.nodes[j]];
                    if (row != fixed && row <= column)
                        entries.emplace_back(row, column, local(i, j));
                }
        }
        Sparse matrix(count_, count_);
        matrix.setFromTriplets(entries.begin(), entries.end());
        return matrix;
    }

    std::vector<int> unknowns_;
    int count_ = 0;
    Cholesky factors_;
    bool isFactorised_ = false;
};

Eigen::Matrix<double, 2, 6> QuadraticElements::Element::shapeGradients(int corner) const {
    Eigen::Vector2d const own = barycentricGradients.col(corner);
    Eigen::Matrix<double, 2, 6> gradients;
    gradients << barycentricGradients, 2 * own, 2 * own, 2 * own;
    gradients.col(corner) *= -1;
    gradients.col(3 + corner) *= -1;
    return gradients;
}

Eigen::Matrix<double, 6, 6> QuadraticElements::Element::stiffness() const {
    Eigen::Matrix<double, 6, 6> gradients;
    gradients << shapeGradients(0), shapeGradients(1), shapeGradients(2);
    return area / 3 * gradients.transpose().lazyProduct(gradients);
}

QuadraticElements::QuadraticElements(SectionMesh const& mesh) : elements_(mesh.triangleCount()) {
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        Element& element = elements_[t];
        element.area = mesh.area(t);
        for (int k = 0; k < 3; ++k) {
            Eigen::Vector2d const edge = mesh.edge(3 * t + k);
            element.barycentricGradients.col(k) = Eigen::Vector2d(-edge.y(), edge.x()) / (2 * element.area);
        }
    }
    numberNodes(mesh);
}

/// Numbers the nodes in their order of elimination. Ordering only the vertices, and putting the middle of
/// each edge before the earlier of its ends, is as good as ordering all nodes and several times quicker.
void QuadraticElements::numberNodes(SectionMesh const& mesh) {
    Eigen::VectorXi const ranks = eliminationRanks(mesh);
    auto const edgeRank = [&](int corner) {
        return std::min(ranks[mesh.vertex(SectionMesh::next(corner))],
                        ranks[mesh.vertex(SectionMesh::previous(corner))]);
    };
    std::vector<int> nextNodes(mesh.vertexCount() + 1, 1);
    nextNodes.front() = 0;
    for (int corner = 0; corner < mesh.cornerCount(); ++corner)
        if (representsEdge(mesh, corner))
            ++nextNodes[edgeRank(corner) + 1];
    std::partial_sum(nextNodes.begin(), nextNodes.end(), nextNodes.begin());
    positions_.setZero(2, nextNodes.back());
    loops_.assign(nextNodes.back(), none);

    for (int corner = 0; corner < mesh.cornerCount(); ++corner) {
        if (!representsEdge(mesh, corner))
            continue;
        int const node = nextNodes[edgeRank(corner)]++;
        int const across = mesh.facing(corner), start = SectionMesh::next(corner);
        positions_.col(node) = mesh.point(start) + mesh.edge(corner) / 2;
        elements_[corner / 3].nodes[3 + corner % 3] = node;
        if (across == none)
            loops_[node] = mesh.loopOf(mesh.vertex(start));
        else
            elements_[across / 3].nodes[3 + across % 3] = node;
    }
    for (int corner = 0; corner < mesh.cornerCount(); ++corner) {
        int const node = nextNodes[ranks[mesh.vertex(corner)]];
        positions_.col(node) = mesh.point(corner);
        elements_[corner / 3].nodes[corner % 3] = node;
        loops_[node] = mesh.loopOf(mesh.vertex(corner));
    }
}

QuadraticElements::Field QuadraticElements::positionField() const {
    Field field(2, 3 * elements_.size());
    int column = 0;
    for (Element const& element : elements_)
        for (int corner = 0; corner < 3; ++corner)
            field.col(column++) = positions_.col(element.nodes[3 + corner]);
    return field;
}

QuadraticElements::Field QuadraticElements::gradient(Function const& function) const {
    Field field(2, 3 * elements_.size());
    int column = 0;
    for (Element const& element : elements_) {
        // Differences, or a sliver's steep shape functions would magnify the rounding of a large constant.
        Eigen::Matrix<double, 6, 1> const values =
            function(element.nodes).array() - function[element.nodes[0]];
        for (int corner = 0; corner < 3; ++corner)
            field.col(column++) = element.shapeGradients(corner) * values;
    }
    return field;
}

Eigen::VectorXd QuadraticElements::energies(Field const& field) const {
    Eigen::VectorXd energies(elements_.size());
    for (int t = 0; t < energies.size(); ++t)
        energies[t] = elements_[t].area / 3 * field.middleCols<3>(3 * t).squaredNorm();
    return energies;
}

QuadraticElements::Function QuadraticElements::weighted(Function const& function) const {
    static Eigen::Matrix<double, 6, 6> const mass =
        Eigen::Matrix<double, 6, 6>{{6, -1, -1, -4, 0, 0},  {-1, 6, -1, 0, -4, 0},  {-1, -1, 6, 0, 0, -4},
                                    {-4, 0, 0, 32, 16, 16}, {0, -4, 0, 16, 32, 16}, {0, 0, -4, 16, 16, 32}} /
        180;
    Function loads = Function::Zero(nodeCount());
    for (Element const& element : elements_)
        loads(element.nodes) += element.area * (mass * function(element.nodes));
    return loads;
}

/// For each node, the integral of the field times the gradient of the node's shape function.
QuadraticElements::Function QuadraticElements::work(Field const& field) const {
    Function loads = Function::Zero(nodeCount());
    int column = 0;
    for (Element const& element : elements_)
        for (int corner = 0; corner < 3; ++corner)
            loads(element.nodes) +=
                element.shapeGradients(corner).transpose() * (element.area / 3 * field.col(column++));
    return loads;
}

std::optional<QuadraticElements::Function> QuadraticElements::fitGradient(Field const& field,
                                                                          Boundary boundary) const {
    Stiffness const stiffness(*this, boundary);
    if (!stiffness.isFactorised())
        return std::nullopt;
    Function fit = stiffness.solve(work(field));
    // In a thin open wall the misfit is far smaller than the field, and would drown in the rounding of one
    // solve.
    for (int pass = 0; pass < maxPasses; ++pass) {
        Field const misfit = field - gradient(fit);
        Function const loads = work(misfit);
        Function const correction = stiffness.solve(loads);
        fit += correction;
        if (!(std::abs(loads.dot(correction)) > negligibleEnergy * energies(misfit).sum()))
            break;
    }
    return fit;
}

} // namespace qarn2::functions
