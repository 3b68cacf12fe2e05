#include <qarn2/host/trace/Evaluator.hpp>
#include <qarn2/host/trace/Node.hpp>

namespace zq_math::comp_trace {

using detail::Node;
using detail::Operation;

double Evaluator::evaluate(Node const* root) {
    frames_.clear();
    values_.clear();
    if (frames_.capacity() == 0)
        frames_.reserve(root->depth);
    begin(root);
    while (!frames_.empty()) {
        auto& [node, next] = frames_.back();
        if ((node->nodeOperands >> next) != 0) {
            while (!node->isNode(next))
                ++next;
            begin(node->operands[next++].node);
        } else {
            finish(*node);
            frames_.pop_back();
        }
    }
    return values_.back();
}

inline void Evaluator::begin(Node const* node) {
    auto const known = node->isShared() ? sharedValues_.find(node) : sharedValues_.end();
    if (known != sharedValues_.end())
        values_.push_back(known->second);
    else
        frames_.emplace_back().node = node;
}

/// Replaces the values of the node's operands by its own.
inline void Evaluator::finish(Node const& node) {
    double value = 0;
    if (node.operation == Operation::Parameter) {
        value = bindings_.value(*node.operands[0].name);
    } else {
        auto const take = [&](int i) {
            if (!node.isNode(i))
                return node.operands[i].constant;
            double const operand = values_.back();
            values_.pop_back();
            return operand;
        };
        double const c = take(2);
        double const b = take(1);
        double const a = take(0);
        value = compute(node.operation, a, b, c);
    }
    if (node.isShared())
        sharedValues_.emplace(&node, value);
    values_.push_back(value);
}

} // namespace zq_math::comp_trace
