#pragma once

#include <qarn2/host/meshkit/dense.hpp>
#include <qarn2/host/meshkit/run_control.hpp>

namespace meshkit::surf_remesh_t3 {

/// Replaces a triangulated surface by well-shaped triangles of a wanted size.
class mesher {
public:
    struct settings_type {
        double min_size = 0;
        double max_size = 0;
        double target_size = 0;
        double gradation = 0.5;
        double patch_angle = 35; ///< in degrees
        double coincidence_tolerance = 0;
        double chordal_error = -0.5;
        bool optimize = true;
        interrupt_handler interrupt = nullptr;
    };

    /// A run installs new arrays and never writes into those it was given.
    struct data_type {
        dense2D<double> positions;        ///< in and out, 3 rows; input nodes keep their numbers
        dense2D<unsigned> triangles;      ///< in and out, 3 rows
        dense1D<unsigned> hard_nodes;     ///< in
        dense2D<unsigned> hard_edges;     ///< in, 2 rows
        dense1D<unsigned> input_patches;  ///< out: the patch of each input triangle, or `no_index`
        dense1D<unsigned> output_patches; ///< out: the patch of each output triangle
        int error_code = success;         ///< out

        void clear() { *this = {}; }
    };

    void run(data_type& data) const;

    settings_type settings;
};

} // namespace meshkit::surf_remesh_t3
