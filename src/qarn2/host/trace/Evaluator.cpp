#include <qarn2/host/trace/Evaluator.hpp>
#include <qarn2/host/trace/Node.hpp>

namespace zq_math::comp_trace {

using detail::Node;
using detail::Operation;

double Evaluator::evaluate(Node const* root) {
    double value = 0;
    if (recall(root, value))
        return value;

    stack_.assign(1, {root, 0, {}});
    while (true) {
        Frame& frame = stack_.back();
        Node const& node = *frame.node;
        if ((node.nodeOperands >> frame.next) != 0) {
            while (!node.isNode(frame.next))
                ++frame.next;
            Node const* const operand = node.operands[frame.next].node;
            if (recall(operand, frame.operands[frame.next]))
                ++frame.next;
            else
                stack_.emplace_back().node = operand;
            continue;
        }

        value = finish(frame);
        stack_.pop_back();
        if (stack_.empty())
            return value;
        Frame& parent = stack_.back();
        parent.operands[parent.next++] = value;
    }
}

inline bool Evaluator::recall(Node const* node, double& value) const {
    if (!node->isShared())
        return false;
    auto const known = sharedValues_.find(node);
    if (known == sharedValues_.end())
        return false;
    value = known->second;
    return true;
}

inline double Evaluator::finish(Frame const& frame) {
    Node const& node = *frame.node;
    auto const operand = [&](int i) {
        return node.isNode(i) ? frame.operands[i] : node.operands[i].constant;
    };
    double const value = node.operation == Operation::Parameter
                             ? bindings_.value(*node.operands[0].name)
                             : compute(node.operation, operand(0), operand(1), operand(2));
    if (node.isShared())
        sharedValues_.emplace(&node, value);
    return value;
}

} // namespace zq_math::comp_trace
