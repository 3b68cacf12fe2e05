#include <qarn2/host/trace/Expression.hpp>
#include <qarn2/host/trace/Node.hpp>

#include <algorithm>
#include <memory>

namespace zq_math::comp_trace::detail {

Node* Expression::makeParameter(std::string name) {
    auto node = std::make_unique<Node>(Operation::Parameter);
    node->operands[0].name = new std::string(std::move(name));
    return node.release();
}

Node* Expression::makeNode(Operation operation, Borrowed a, Borrowed b, Borrowed c) {
    auto* const node = new Node(operation);
    Borrowed const operands[] = {a, b, c};
    for (int i = 0; i < Node::maxOperands; ++i) {
        if (operands[i].node) {
            retain(operands[i].node);
            node->operands[i].node = operands[i].node;
            node->nodeOperands |= 1 << i;
            node->depth = std::max(node->depth, operands[i].node->depth + 1);
        } else {
            node->operands[i].constant = operands[i].constant;
        }
    }
    return node;
}

void Expression::retain(Node* node) noexcept {
    node->references.fetch_add(1, std::memory_order_relaxed);
}

void Expression::release(Node* node) noexcept {
    Node* dead = nullptr;
    auto const drop = [&dead](Node* dropped) {
        if (dropped->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            dropped->nextDead = std::exchange(dead, dropped);
    };

    drop(node);
    while (dead) {
        std::unique_ptr<Node> const current(std::exchange(dead, dead->nextDead));
        if (current->operation == Operation::Parameter)
            delete current->operands[0].name;
        for (int i = 0; i < Node::maxOperands; ++i)
            if (current->isNode(i))
                drop(current->operands[i].node);
    }
}

} // namespace zq_math::comp_trace::detail
