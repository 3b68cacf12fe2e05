#pragma once

#include <qarn2/host/meshkit/dense.hpp>
#include <qarn2/host/meshkit/run_control.hpp>

namespace meshkit::tetramesh {

/// Fills a closed triangulated surface with well-shaped tetrahedra.
class mesher {
public:
    struct settings_type {
        double target_size = 0;
        double gradation = 0.5;
        bool boundary_nodes_only = false;
        interrupt_handler interrupt = nullptr;
    };

    /// A run installs new arrays and never writes into those it was given.
    struct data_type {
        dense2D<double> positions;    ///< in and out, 3 rows; the surface nodes stay first and in order
        dense2D<unsigned> triangles;  ///< in, 3 rows: the boundary
        dense2D<unsigned> tetrahedra; ///< out, 4 rows
        int error_code = success;     ///< out

        void clear() { *this = {}; }
    };

    void run(data_type& data) const;

    settings_type settings;
};

} // namespace meshkit::tetramesh
