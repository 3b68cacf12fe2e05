#pragma once

#include <qarn2/host/trace/Operation.hpp>

#include <atomic>
#include <string>

namespace zq_math::comp_trace::detail {

/// One operation of an expression, immutable while anything refers to it. 40 bytes.
struct Node {
    static constexpr int maxOperands = 3;

    union Operand {
        double constant;
        Node* node;        ///< counted in that node's `references`
        std::string* name; ///< of a parameter; owned
    };

    explicit Node(Operation kind) : operation(kind) {}

    bool isNode(int i) const { return (nodeOperands >> i) & 1; }

    /// A node that is not shared has one parent, so a walk need not remember having seen it. Other threads
    /// may change the count meanwhile, but never to less than the parents that the walk keeps alive.
    bool isShared() const { return references.load(std::memory_order_relaxed) > 1; }

    std::atomic<std::uint32_t> references{1};
    Operation operation;
    std::uint8_t nodeOperands = 0;      ///< bit i is set when operand i is a node
    Operand operands[maxOperands] = {}; ///< those that the operation does not have are the constant 0
    union {
        std::size_t depth = 1; ///< the longest chain from here, so that evaluation allocates its stack once
        Node* nextDead;        ///< lets destruction keep its work list without allocating
    };
};

} // namespace zq_math::comp_trace::detail
