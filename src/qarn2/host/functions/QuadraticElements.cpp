#include <qarn2/host/functions/QuadraticElements.hpp>

#include <Eigen/SparseCholesky>

namespace qarn2::functions {

using Sparse = Eigen::SparseMatrix<double>;

/// The factorised stiffness matrix under a condition on the boundary.
class QuadraticElements::Stiffness {
public:
    Stiffness(QuadraticElements const& space, Boundary boundary) {
        numberUnknowns(space.loops_, boundary);
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(21 * space.elements_.size());
        for (Element const& element : space.elements_) {
            Eigen::Matrix<double, 6, 6> local = Eigen::Matrix<double, 6, 6>::Zero();
            for (int corner = 0; corner < 3; ++corner) {
                auto const gradients = element.shapeGradients(corner);
                local += element.area / 3 * gradients.transpose() * gradients;
            }
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) {
                    int const row = unknowns_[element.nodes[i]], column = unknowns_[element.nodes[j]];
                    if (row != fixed && row <= column)
                        entries.emplace_back(row, column, local(i, j));
                }
        }
        Sparse matrix(count_, count_);
        matrix.setFromTriplets(entries.begin(), entries.end());
        factors_.setShift(0, 1 + 1e-15);
        factors_.compute(matrix);
    }

    Function solve(Function const& loads) const {
        Eigen::VectorXd gathered = Eigen::VectorXd::Zero(count_);
        for (int node = 0; node < loads.size(); ++node)
            if (unknowns_[node] != fixed)
                gathered[unknowns_[node]] += loads[node];
        Function solution = Function::Zero(loads.size());
        if (factors_.info() != Eigen::Success)
            return solution;
        Eigen::VectorXd const values = factors_.solve(gathered);
        for (int node = 0; node < loads.size(); ++node)
            if (unknowns_[node] != fixed)
                solution[node] = values[unknowns_[node]];
        return solution;
    }

private:
    static constexpr int fixed = -1;

    /// Keeps the order of the nodes, and puts the level of each hole after them.
    void numberUnknowns(std::vector<int> const& loops, Boundary boundary) {
        unknowns_.assign(loops.size(), fixed);
        if (boundary == Boundary::Free) {
            for (std::size_t node = 0; node + 1 < loops.size(); ++node)
                unknowns_[node] = count_++;
            return;
        }
        for (std::size_t node = 0; node < loops.size(); ++node)
            if (loops[node] == SectionMesh::none)
                unknowns_[node] = count_++;
        for (std::size_t node = 0; node < loops.size(); ++node)
            if (loops[node] > 0)
                unknowns_[node] = count_ + loops[node] - 1;
        count_ += *std::max_element(loops.begin(), loops.end());
    }

    std::vector<int> unknowns_;
    int count_ = 0;
    Eigen::SimplicialLDLT<Sparse, Eigen::Upper> factors_;
};

Eigen::Matrix<double, 2, 6> QuadraticElements::Element::shapeGradients(int corner) const {
    Eigen::Vector2d const own = barycentricGradients.col(corner);
    Eigen::Matrix<double, 2, 6> gradients;
    gradients << barycentricGradients, 2 * own, 2 * own, 2 * own;
    gradients.col(corner) *= -1;
    gradients.col(3 + corner) *= -1;
    return gradients;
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

void QuadraticElements::numberNodes(SectionMesh const& mesh) {
    positions_.resize(2, mesh.vertexCount() + mesh.cornerCount());
    for (int vertex = 0; vertex < mesh.vertexCount(); ++vertex)
        loops_.push_back(mesh.loopOf(vertex));
    for (int corner = 0; corner < mesh.cornerCount(); ++corner) {
        Nodes& nodes = elements_[corner / 3].nodes;
        nodes[corner % 3] = mesh.vertex(corner);
        positions_.col(mesh.vertex(corner)) = mesh.point(corner);

        int const across = mesh.facing(corner), start = SectionMesh::next(corner);
        int& middle = nodes[3 + corner % 3];
        if (across != SectionMesh::none && across < corner) {
            middle = elements_[across / 3].nodes[3 + across % 3];
        } else {
            middle = static_cast<int>(loops_.size());
            positions_.col(middle) = mesh.point(start) + mesh.edge(corner) / 2;
            loops_.push_back(across == SectionMesh::none ? mesh.loopOf(mesh.vertex(start))
                                                         : SectionMesh::none);
        }
    }
    positions_.conservativeResize(2, static_cast<Eigen::Index>(loops_.size()));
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

QuadraticElements::Function QuadraticElements::fitGradient(Field const& field, Boundary boundary) const {
    Stiffness const stiffness(*this, boundary);
    Function fit = stiffness.solve(work(field));
    for (int pass = 0; pass < 8; ++pass) {
        Field const misfit = field - gradient(fit);
        Function const loads = work(misfit);
        Function const correction = stiffness.solve(loads);
        fit += correction;
        if (!(std::abs(loads.dot(correction)) > 1e-8 * energies(misfit).sum()))
            break;
    }
    return fit;
}

} // namespace qarn2::functions
