#pragma once

#include <qarn2/host/meshkit/dense.hpp>

namespace qarn2::geom {

/// The nodes and elements of a finished mesh. It shares the storage of the arrays that it is given, and
/// nobody may write into them afterwards.
class MeshDataWrapper {
public:
    MeshDataWrapper(meshkit::dense2D<double> positions, meshkit::dense2D<unsigned> connectivity)
        : nodePositions_(std::move(positions)), connectivity_(std::move(connectivity)) {}

    /// Over the same storage as `other`.
    explicit MeshDataWrapper(MeshDataWrapper const* other) : MeshDataWrapper(*other) {}

    /// A column of x, y and z for each node.
    meshkit::dense2D<double> const& nodePositions() const { return nodePositions_; }

    /// A column of node numbers, from 0, for each element. The rows are in the meshing kit's order, which
    /// `ElementAccessor` describes.
    meshkit::dense2D<unsigned> const& connectivity() const { return connectivity_; }

private:
    meshkit::dense2D<double> nodePositions_;
    meshkit::dense2D<unsigned> connectivity_;
};

} // namespace qarn2::geom
