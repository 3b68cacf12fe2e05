#pragma once

#include <qarn2/host/functions/sectionLoops.hpp>

#include <Eigen/Core>

namespace qarn2::functions {

/// A constrained Delaunay mesh of a cross-section that can be refined where a solver asks.
///
/// Triangles are split at the end of their longest-edge path, and edges flipped back to Delaunay (Rivara,
/// "New longest-edge algorithms for the refinement and/or improvement of unstructured triangulations", 1997).
/// No shape is demanded of the others: in a straight wall the stress is linear, and slivers carry it exactly.
///
/// Corner k of triangle t has the number 3t + k, and also stands for the edge opposite it.
class SectionMesh {
public:
    /// In place of a corner across the boundary, and of the loop of an inner vertex.
    static constexpr int none = -1;

    /// Takes the loops' points and counter-clockwise triangles on them, as `triangulateSection` gives them.
    SectionMesh(Loops const& loops, std::vector<Triangle> const& triangles);

    int vertexCount() const { return static_cast<int>(points_.size()); }
    int cornerCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return cornerCount() / 3; }

    static int next(int corner) { return corner % 3 == 2 ? corner - 2 : corner + 1; }
    static int previous(int corner) { return corner % 3 == 0 ? corner + 2 : corner - 1; }
    int vertex(int corner) const { return vertices_[corner]; }
    int facing(int corner) const { return facing_[corner]; }
    Eigen::Vector2d const& point(int corner) const { return points_[vertex(corner)]; }
    /// The edge opposite the corner, running counter-clockwise.
    Eigen::Vector2d edge(int corner) const { return point(previous(corner)) - point(next(corner)); }
    int loopOf(int vertex) const { return loops_[vertex]; }

    double area(int triangle) const;
    double diameter(int triangle) const { return edge(longestEdge(triangle)).norm(); }
    double angle(int corner) const;
    /// False if rounding has flattened or turned over a triangle.
    bool isUpright() const;

    /// Splits each triangle into about the given number of pieces, and those at each vertex until they are no
    /// wider than its size. Stops early at `maxTriangles`.
    void refine(std::vector<double> pieces, std::vector<double> const& sizes, int maxTriangles);

private:
    int longestEdge(int triangle) const;
    int edgeToSplit(int triangle) const;
    void splitEdge(int corner);
    int splitTriangle(int corner, int middle);
    bool isDelaunay(int corner) const;
    void flip(int corner);
    void join(int corner, int other);

    std::vector<Eigen::Vector2d> points_;
    std::vector<int> loops_;
    std::vector<int> vertices_;
    std::vector<int> facing_;
    std::vector<double> pieces_;        // of each triangle, while refining
    std::vector<int> changedTriangles_; // to be looked at, while refining
};

} // namespace qarn2::functions
