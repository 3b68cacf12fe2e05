#pragma once

#include <qarn2/host/trace/BindingSet.hpp>
#include <qarn2/host/trace/Expression.hpp>

#include <unordered_map>
#include <vector>

namespace zq_math::comp_trace {

/// Evaluates any number of expressions under one binding set, without recursion, visiting each node once
/// however many of them share it.
///
/// It knows nodes by their addresses: the bindings and every expression it has seen must stay alive for as
/// long as it is used.
class Evaluator {
public:
    explicit Evaluator(BindingSet const& bindings) : bindings_(bindings) {}
    explicit Evaluator(BindingSet&&) = delete;

    double operator()(detail::Expression const& expression) {
        return expression.node() ? evaluate(expression.node()) : expression.constant();
    }

private:
    /// A node whose operands before `next` have been evaluated.
    struct Frame {
        detail::Node const* node;
        int next;
    };

    double evaluate(detail::Node const* root);
    void begin(detail::Node const* node);
    void finish(detail::Node const& node);

    BindingSet const& bindings_;
    std::unordered_map<detail::Node const*, double> sharedValues_;
    std::vector<Frame> frames_;
    std::vector<double> values_; ///< of the operands that the frames have so far
};

} // namespace zq_math::comp_trace
