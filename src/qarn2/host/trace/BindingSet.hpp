#pragma once

#include <qarn2/host/runtime/Exception.hpp>

#include <map>
#include <string>

namespace zq_math::comp_trace {

/// An expression was evaluated without a value for one of its parameters. `what()` names the parameter.
class UnboundParameter : public qarn2::HostError {
public:
    explicit UnboundParameter(std::string const& name);
};

/// Values for parameters, by name. An empty set serves expressions that hold only constants.
class BindingSet {
public:
    /// Replaces any value that the name had.
    void bind(std::string const& name, double value);

    /// Throws `UnboundParameter`.
    double value(std::string const& name) const;

private:
    std::map<std::string, double> values_;
};

} // namespace zq_math::comp_trace
