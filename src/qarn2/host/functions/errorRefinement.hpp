#pragma once

#include <qarn2/host/functions/SectionMesh.hpp>

namespace qarn2::functions {

/// Refines a mesh of quadratic triangles so that the sum of their squared energy errors should fall by the
/// given factor, with as few triangles as that takes. Always splits some, unless there are `maxTriangles`.
void refineForErrors(SectionMesh& mesh, Eigen::VectorXd const& errors, double reduction, int maxTriangles);

} // namespace qarn2::functions
