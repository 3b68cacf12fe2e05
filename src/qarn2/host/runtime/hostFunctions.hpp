#pragma once

/// Calls of the host's functions by name. They may be made from any thread and at any time, also while
/// static objects are being constructed or destroyed.

#include <qarn2/host/runtime/hqArray.hpp>

#include <functional>

namespace zqf {

using HostInputs = std::vector<hqArray_tag const*>; ///< None is null.
using HostOutputs = std::vector<HqArrayPtr>;
using HostFunction = std::function<HostOutputs(HostInputs const&)>;

/// Gathers the arrays that a host function returns.
template <class... Arrays>
HostOutputs hostOutputs(Arrays... arrays) {
    HostOutputs outputs;
    (outputs.push_back(std::move(arrays)), ...);
    return outputs;
}

/// While it lives, calls of the name from all threads go to the replacement. That is given the function
/// which the name stood for before, so that it can call through; for a new name that function raises.
class ScopedHostFunction {
public:
    using Replacement = std::function<HostOutputs(HostInputs const&, HostFunction const& original)>;

    ScopedHostFunction(std::string const& name, Replacement replacement);
    ScopedHostFunction(ScopedHostFunction const&) = delete;
    ScopedHostFunction& operator=(ScopedHostFunction const&) = delete;
    ~ScopedHostFunction();
};

/// How a function's failure reaches the caller: the embedded host lets its exception pass.
enum class ErrorStackHandling { Propagate };

namespace detail {

/// Calls the function with `nrhs` inputs, and puts its first `nlhs` outputs into `plhs`. The caller owns
/// them after `rescope_hqarrays`. An unknown name, a null input and a missing output raise a
/// `qarn2::HostError`. Whatever is raised, `plhs` stays as it was.
void call_numora_no_rescoping(int nlhs, hqArray_tag** plhs, int nrhs, hqArray_tag const* const* prhs,
                              char const* name, ErrorStackHandling mode);

/// Releases outputs to the caller. The embedded host never holds on to any, so it has nothing to do.
inline void rescope_hqarrays(int, hqArray_tag**) noexcept {}

/// The host's own function of this name, or an empty one. It is defined beside those functions: a table
/// that the linker binds needs no registration, and so cannot be consulted too early.
HostFunction builtInFunction(std::string const& name);

} // namespace detail
} // namespace zqf
