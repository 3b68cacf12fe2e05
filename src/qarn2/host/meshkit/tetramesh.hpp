#pragma once

#include <qarn2/host/meshkit/dense.hpp>
#include <qarn2/host/meshkit/run_control.hpp>

namespace meshkit::tetramesh {

/// Fills a closed triangulated surface with well-shaped tetrahedra.
///
/// The surface may have any genus, several components and cavities, with solids in those again. Each edge
/// must belong to two triangles that run through it in opposite directions, each triangle must have area, and
/// none may cross or touch another. All face out of the solid, which at a cavity is into the hollow, or all
/// face into it. Nodes that no triangle uses are kept and ignored.
///
/// A run that reports success has checked its mesh: every tetrahedron is positive, det(p1 - p0, p2 - p0, p3 -
/// p0) > 0, they meet face to face, and their boundary is exactly the given triangles. So elements at the
/// surface can be no better than its triangles, nor much thicker than a wall. The same input gives the same
/// bits, on any number of threads at once, and there is no state outside the run.
///
/// The bulk is a body-centred cubic lattice. The mesher takes the Delaunay tetrahedra of that and the
/// surface's nodes, recovers the triangles by flips, fills the space between with graded layers, and then
/// optimises first the mean shape and last the worst dihedral angles.
class mesher {
public:
    struct settings_type {
        /// The size wanted away from the surface, where edges come out 1.1 to 1.3 times as long. 0 takes the
        /// largest size on the surface.
        double target_size = 0;

        /// By how much sizes may change per unit of distance, from the surface's towards the target. At 0 the
        /// smallest size on the surface spreads through the solid. Values above 1 count as 1.
        double gradation = 0.5;

        /// Ignores both, and adds inner nodes only where the mesher finds no tetrahedra without them.
        bool boundary_nodes_only = false;

        interrupt_handler interrupt = nullptr;
    };

    /// A run installs new arrays and never writes into those it was given. One that fails leaves the
    /// positions as they were and the tetrahedra empty.
    struct data_type {
        dense2D<double> positions;    ///< in and out, 3 rows; the surface nodes stay first and in order
        dense2D<unsigned> triangles;  ///< in, 3 rows: the boundary
        dense2D<unsigned> tetrahedra; ///< out, 4 rows
        int error_code = success;     ///< out: a `meshkit::error_code`

        void clear() { *this = {}; }
    };

    /// Reports every failure, lack of memory included, in the record's code.
    void run(data_type& data) const;

    settings_type settings;
};

} // namespace meshkit::tetramesh
