#include <qarn2/host/trace/BindingSet.hpp>

namespace zq_math::comp_trace {

UnboundParameter::UnboundParameter(std::string const& name)
    : HostError("No value is bound to the parameter \"" + name + '"') {}

void BindingSet::bind(std::string const& name, double value) {
    values_[name] = value;
}

double BindingSet::value(std::string const& name) const {
    auto const found = values_.find(name);
    if (found == values_.end())
        throw UnboundParameter(name);
    return found->second;
}

} // namespace zq_math::comp_trace
