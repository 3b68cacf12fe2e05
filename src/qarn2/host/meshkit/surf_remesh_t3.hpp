#pragma once

#include <qarn2/host/meshkit/dense.hpp>
#include <qarn2/host/meshkit/run_control.hpp>

namespace meshkit::surf_remesh_t3 {

/// Replaces a triangulated surface by well-shaped triangles of a wanted size.
///
/// The surface may be open or closed, of any genus and in several components, and its triangles may be
/// slivers. It must be consistently oriented, with at most two triangles at an edge, and must not cross or
/// touch itself except in shared nodes.
///
/// **Shape.** Every node of the result lies on the input surface. Topology and orientation are kept, and so
/// are borders, sharp edges, their corners and the tips of cones. Milder folds are kept where they are
/// evidently shape, as between the sides of a prism or beside a large flat face, so a solid with flat faces
/// keeps its volume. All other input nodes are taken for tessellation and give way. A result that is reported
/// as a success does not cross itself.
///
/// The surface is read over the neighbourhood of each decision, not from single triangles: a sliver weighs
/// what its area weighs, and one whose normal misleads makes no sharp edge. So marching tetrahedra of a
/// smooth surface, full of slivers, mesh as a grid of that surface does: a torus gets within 2% of the
/// grid's elements, about as good and as close to the torus.
///
/// **Sizes.** Edges have about the target size, and none more than 1.5 times that. They are shorter, down to
/// the minimum, where curvature asks for it. The minimum yields only to short features, to thin walls and
/// narrow faces, and to keep 12 elements round a full turn. From all these the size grows at the gradation.
///
/// A thin wall gets elements of about twice its thickness, but none below half the minimum or an eighth of
/// the target on that account. Where a curved wall is too thin for such elements to follow it, all folds of
/// the input are kept: the shape is then exact and the triangles are poorer.
///
/// A narrow face gets elements about twice as long as it is wide, and a long one could so ask for any
/// number. So narrow faces beside narrow faces, as along a slender bar, may have about 20,000 triangles with
/// the grading round them, or as many as the target size gives the whole surface where that is more; and
/// those beside wider faces, as a tiny chamfer, may add a quarter as many as the target size gives it.
/// Where they would have more, their elements are all lengthened to one least length, and those that would
/// then be more than five times as long as the face is wide get what a thin wall would. Near a corner where
/// its sides meet, a narrow face keeps the size that it has a little way off.
///
/// **Noise.** A surface sampled with noise, as a scanner gives it, is told from a modeller's tessellation by
/// its nodes: those of a tessellation lie on a smooth surface through their neighbours, and its fine detail,
/// as a knurl or a thread, folds by a few angles that repeat; noise takes the nodes off at random. Where it
/// carries noise, the surface is read at the scale at which the noise averages out, a few times its spacing:
/// sharp edges are traced where the surface folds at that scale along a line that lasts, bends and tips count
/// only where they stand out there, curvature is measured there, and none of them asks for elements below
/// that scale. Borders stay at any noise, and so do flat faces beside noisy ones, with their outlines. So
/// such a surface is not meshed more finely than it was sampled, unless thin walls or narrow faces ask for it
/// as they would anywhere, and 12 elements still go round a full turn. Where triangles on the noise would
/// cross, as close beside a sharp edge, the reading cannot tell, and the input's own triangles are kept
/// there.
///
/// As measured, a sphere of 81,920 facets with noise of 0.5 to 3 times its spacing gets 0.9 to 1.1 times
/// the triangles of the clean sphere, none worse than 0.5, in 3.0 to 6.2 times the time. Under noise of a
/// fifth to a third of the spacing, a cube's edges stay sharp along 84 to 100% of their length (half of the
/// runs above 95%) and a cylinder's rims along 89 to 100%, none of whose triangles was worse than 0.33; but
/// along a cube's edges, where noise on two or three faces meets, one mesh in eight has a worst triangle
/// below 0.3, and one in fourteen below 0.1. Borders keep their corners in about nine noisy height fields in
/// ten; in the others a corner gives way to a node a spacing or two from it. Where the noise is a large part
/// of the shape, as a tenth of a sphere's radius, it cannot be told from shape: all folds of the input are
/// kept, and the mesh is finer than the input and poor. A tessellation without noise is read at its own
/// spacing, and its features stay however short.
///
/// **Failure** is reported by the record's `error_code` alone, and nothing is thrown. The same input gives
/// the same mesh, bit for bit. One mesher may run on several records at once.
class mesher {
public:
    struct settings_type {
        double min_size = 0;    ///< lowered to the target where it is above that
        double max_size = 0;    ///< limits the target; 0 for no limit
        double target_size = 0; ///< 0 for the maximum, or without one a 25th of the box's diagonal
        double gradation = 0.5; ///< the growth of the size per unit of distance; above 1 it acts as 1

        /// An edge is sharp where the normals on its two sides differ by more than this, in degrees.
        double patch_angle = 35;

        /// Nodes closer than this are one node, and so are nodes that rounding may have moved apart: those
        /// closer than 4e-10 of the box's diagonal, or than 512 eps times the largest coordinate rounded down
        /// to a power of two where that is more. Triangles that then have no area are ignored, and those no
        /// higher than a quarter of that rounding are merged into their neighbours.
        double coincidence_tolerance = 0;

        /// How far an edge may stray from a curved face or line, as long as the minimum size allows.
        /// Positive: a distance. Negative: a percentage of the radius of curvature; -0.5 gives 31 elements to
        /// a full turn. Zero: any distance.
        double chordal_error = -0.5;

        /// Whether to finish by moving nodes for the best angles, which raises the worst by several degrees.
        bool optimize = true;

        interrupt_handler interrupt = nullptr;
    };

    /// A run installs new arrays and never writes into those it was given. A run that fails changes only the
    /// error code.
    struct data_type {
        dense2D<double> positions;    ///< in and out, 3 rows; input nodes keep their numbers, used or not
        dense2D<unsigned> triangles;  ///< in and out, 3 rows
        dense1D<unsigned> hard_nodes; ///< in: nodes of the triangles that stay in the mesh, unmoved

        /// In, 2 rows: edges of the triangles that keep their nodes and their line, but are divided when too
        /// long. An edge may be listed more than once.
        dense2D<unsigned> hard_edges;

        /// Out: the patch of each input triangle, or `no_index` for one without area. Patches end at borders,
        /// sharp edges and hard edges, and are numbered from 0 without gaps.
        dense1D<unsigned> input_patches;

        dense1D<unsigned> output_patches; ///< out: the patch of each output triangle
        int error_code = success;         ///< out

        void clear() { *this = {}; }
    };

    void run(data_type& data) const;

    settings_type settings;
};

} // namespace meshkit::surf_remesh_t3
