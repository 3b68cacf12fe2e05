/*
 * Resolves host functions by name, trying the scoped replacements before the built-in ones, and
 * runs them for call_numora_no_rescoping. The list of replacements is shared by all threads under
 * one mutex. That mutex is held while a name is looked up but not while the function runs, so a
 * function may itself call others or install replacements.
 */
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/hostFunctions.hpp>

#include <algorithm>
#include <list>
#include <mutex>

using qarn2::HostError;

namespace zqf {
namespace {

/// The replacements in force, the latest first.
struct Replacements {
    struct Entry {
        ScopedHostFunction const* guard;
        std::string name;
        std::shared_ptr<HostFunction const> function; // shared with the calls that are under way
    };
    std::mutex mutex;
    std::list<Entry> entries;
};

Replacements& replacements() {
    static auto* const instance = new Replacements; // never destroyed: static destructors may still call
    return *instance;
}

std::string describe(std::string const& name) {
    return "The host function \"" + name + "\"";
}

HostFunction functionNamed(std::string const& name) {
    std::lock_guard const lock(replacements().mutex);
    // The newest entry comes first, so the innermost guard wins. The returned function shares
    // ownership of the replacement, which thus outlives its guard if a call is still running.
    for (auto const& entry : replacements().entries)
        if (entry.name == name)
            return [function = entry.function](HostInputs const& inputs) { return (*function)(inputs); };
    // The mutex is still held here and is not recursive, so this lookup must not call back into
    // functionNamed.
    if (HostFunction builtIn = detail::builtInFunction(name))
        return builtIn;
    return [name](HostInputs const&) -> HostOutputs { throw HostError(describe(name) + " is unknown"); };
}

} // namespace

ScopedHostFunction::ScopedHostFunction(std::string const& name, Replacement replacement) {
    // The original is resolved now, before the lock below, because functionNamed takes the same
    // mutex. With two guards on one name, the second calls through to the first, and the first to
    // the built-in function.
    auto function = std::make_shared<HostFunction const>(
        [replacement = std::move(replacement), original = functionNamed(name)](HostInputs const& inputs) {
            return replacement(inputs, original);
        });
    std::lock_guard const lock(replacements().mutex);
    replacements().entries.push_front({this, name, std::move(function)});
}

ScopedHostFunction::~ScopedHostFunction() {
    std::lock_guard const lock(replacements().mutex);
    // Matching by guard rather than by name or position removes the right entry in whatever order
    // guards end.
    replacements().entries.remove_if([this](auto const& entry) { return entry.guard == this; });
}

void detail::call_numora_no_rescoping(int nlhs, hqArray_tag** plhs, int nrhs, hqArray_tag const* const* prhs,
                                      char const* name, ErrorStackHandling) {
    if (!name || nlhs < 0 || nrhs < 0)
        throw HostError("A call of a host function needs a name, and counts that are not negative");
    HostInputs const inputs(prhs, prhs + nrhs);
    if (std::count(inputs.begin(), inputs.end(), nullptr) != 0)
        throw HostError(describe(name) + " was given a null input");

    HostOutputs outputs = functionNamed(name)(inputs);
    // Drops surplus outputs and fills up missing ones with null, which the next loop reports. With
    // nlhs 2 and one output returned, the error names output 2.
    outputs.resize(nlhs);
    for (int i = 0; i < nlhs; ++i)
        if (!outputs[i])
            throw HostError(describe(name) + " did not return output " + std::to_string(i + 1));
    // Ownership passes only after every output has been checked, so an earlier exception leaves
    // plhs untouched and the outputs are still freed.
    for (int i = 0; i < nlhs; ++i)
        plhs[i] = outputs[i].release();
}

} // namespace zqf
