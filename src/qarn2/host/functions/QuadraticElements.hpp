#pragma once

#include <qarn2/host/functions/SectionMesh.hpp>

namespace qarn2::functions {

/// The six-node triangles of a mesh, and the least-squares fit of a gradient to a vector field on them.
class QuadraticElements {
public:
    /// A value at each node.
    using Function = Eigen::VectorXd;
    /// A vector field that is linear in each triangle. Column c is its value in the middle of the edge
    /// opposite corner c. These are also the points of a quadrature that is exact for products of fields.
    using Field = Eigen::Matrix2Xd;

    /// What a function may do on the section's loops.
    enum class Boundary { Free, LevelOnEachLoop };

    explicit QuadraticElements(SectionMesh const& mesh);

    int nodeCount() const { return static_cast<int>(positions_.cols()); }
    /// Column n is the position of node n.
    Eigen::Matrix2Xd const& positions() const { return positions_; }
    /// The field whose value at each point is that point.
    Field positionField() const;

    Field gradient(Function const& function) const;
    /// For each triangle, the integral of the field's squared length.
    Eigen::VectorXd energies(Field const& field) const;
    /// For each node, the integral of the function times the node's shape function. The dot product with
    /// another function is the integral of the two.
    Function weighted(Function const& function) const;

    /// The function, fixed up to a constant, whose gradient is nearest to the field in the mean square.
    /// Gives nothing if the equations are singular or would take too long to solve.
    std::optional<Function> fitGradient(Field const& field, Boundary boundary) const;

private:
    class Stiffness;

    /// The corners, then the middles of the edges opposite them.
    using Nodes = std::array<int, 6>;
    struct Element {
        Nodes nodes;
        double area;
        Eigen::Matrix<double, 2, 3> barycentricGradients;

        /// Column i is the gradient of shape function i in the middle of the edge opposite the corner.
        Eigen::Matrix<double, 2, 6> shapeGradients(int corner) const;
        Eigen::Matrix<double, 6, 6> stiffness() const;
    };

    void numberNodes(SectionMesh const& mesh);
    Function work(Field const& field) const;

    std::vector<Element> elements_;
    Eigen::Matrix2Xd positions_;
    std::vector<int> loops_;
};

} // namespace qarn2::functions
