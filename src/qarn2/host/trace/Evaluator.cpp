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
        while (next < Node::maxOperands && !node->isNode(next))
            ++next;
        if (next < Node::maxOperands) {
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
        frames_.push_back({node, 0});
}

/// Replaces the values of the node's operands by its own.
inline void Evaluator::finish(Node const& node) {
    double value = 0;
    if (node.operation == Operation::Parameter) {
        value = bindings_.value(*node.operands[0].name);
    } else {
        double operands[Node::maxOperands];
        for (int i = Node::maxOperands - 1; i >= 0; --i) {
            operands[i] = node.isNode(i) ? values_.back() : node.operands[i].constant;
            if (node.isNode(i))
                values_.pop_back();
        }
        value = compute(node.operation, operands[0], operands[1], operands[2]);
    }
    if (node.isShared())
        sharedValues_.emplace(&node, value);
    values_.push_back(value);
}

} // namespace zq_math::comp_trace
