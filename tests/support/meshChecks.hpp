#pragma once

#include <qarn2/host/meshkit/dense.hpp>

#include <string>

/// Checks of meshes in the meshing kit's arrays that share no code with the kit. Each returns the first fault
/// that it finds in words, or an empty string. Only corners are read, so quadratic elements may be given too.
namespace qarn2::test {

/// Every triangle has area, and no edge is run through twice in one direction. The surface may be open.
std::string surfaceFault(meshkit::dense2D<double> const& positions,
                         meshkit::dense2D<unsigned> const& triangles);

/// As `surfaceFault`, and every edge is also run through in the opposite direction.
std::string closedSurfaceFault(meshkit::dense2D<double> const& positions,
                               meshkit::dense2D<unsigned> const& triangles);

/// Every tetrahedron is positive, a face is shared by at most two, from opposite sides, and the faces that
/// are not shared form a closed surface.
std::string tetMeshFault(meshkit::dense2D<double> const& positions,
                         meshkit::dense2D<unsigned> const& tetrahedra);

/// As `tetMeshFault`, and the tetrahedra have exactly these triangles for a boundary and the volume that they
/// enclose. The triangles may all face inward.
std::string fillingFault(meshkit::dense2D<double> const& positions,
                         meshkit::dense2D<unsigned> const& tetrahedra,
                         meshkit::dense2D<unsigned> const& triangles);

/// The faces that belong to one tetrahedron only, facing outward.
meshkit::dense2D<unsigned> boundaryOf(meshkit::dense2D<unsigned> const& tetrahedra);

} // namespace qarn2::test
