#pragma once

namespace meshkit {

/// Polled during a run, on the thread that runs, with the fraction of the work done. True stops the run.
using interrupt_handler = bool (*)(double progress);

/// How a run of either mesher ended.
enum error_code : int {
    success = 0,
    bad_settings = -100,      ///< a size or the gradation is negative or not a number
    bad_input = -101,         ///< a malformed array, a number out of range or a coordinate that is not finite
    unfit_surface = -102,     ///< the triangles do not form the kind of surface that the mesher needs
    self_intersection = -103, ///< the surface crosses itself
    too_many_elements = -107, ///< at these sizes the mesh could not be numbered or held in memory
    meshing_failed = -108,    ///< the input looks sound, but no valid mesh was found
    out_of_memory = -199,
    interrupted = -200,
};

} // namespace meshkit
