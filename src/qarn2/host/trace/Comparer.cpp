#include <qarn2/host/trace/Comparer.hpp>
#include <qarn2/host/trace/Node.hpp>

#include <vector>

namespace zq_math::comp_trace {

using detail::Node;

bool Comparer::compare(Node const* first, Node const* second) {
    std::vector<std::pair<Node const*, Node const*>> pending{{first, second}};
    while (!pending.empty()) {
        auto const [a, b] = pending.back();
        pending.pop_back();
        if (a == b || ((a->isShared() || b->isShared()) && !join(a, b)))
            continue;
        if (!sameButForOperandNodes(*a, *b)) {
            matches_.clear(); // they were joined on trust, before their operands had been seen
            return false;
        }
        for (int i = 0; i < Node::maxOperands; ++i)
            if (a->isNode(i))
                pending.emplace_back(a->operands[i].node, b->operands[i].node);
    }
    return true;
}

bool Comparer::sameButForOperandNodes(Node const& a, Node const& b) {
    if (a.operation != b.operation || a.nodeOperands != b.nodeOperands)
        return false;
    if (a.operation == detail::Operation::Parameter)
        return *a.operands[0].name == *b.operands[0].name;
    for (int i = 0; i < Node::maxOperands; ++i)
        if (!a.isNode(i) && !sameConstant(a.operands[i].constant, b.operands[i].constant))
            return false;
    return true;
}

/// False when the two were in one class already.
bool Comparer::join(Node const* a, Node const* b) {
    a = representative(a);
    b = representative(b);
    if (a != b)
        matches_.emplace(a, b);
    return a != b;
}

Node const* Comparer::representative(Node const* node) {
    Node const* root = node;
    for (auto link = matches_.find(root); link != matches_.end(); link = matches_.find(root))
        root = link->second;
    while (node != root)
        node = std::exchange(matches_[node], root);
    return root;
}

} // namespace zq_math::comp_trace
