#pragma once

#include <qarn2/host/trace/Operation.hpp>

#include <string>
#include <utility>

namespace zq_math::comp_trace::detail {

struct Node;

/// What a traced value of any type holds: a constant, inline, or a counted reference to a node.
/// Everything that constants need is inline, so that they cost little more than doubles.
class Expression {
public:
    constexpr explicit Expression(double constant = 0) : constant_(constant) {}

    Expression(Expression const& other) noexcept : node_(other.node_), constant_(other.constant_) {
        if (node_)
            retain(node_);
    }

    Expression(Expression&& other) noexcept
        : node_(std::exchange(other.node_, nullptr)), constant_(other.constant_) {}

    Expression& operator=(Expression other) noexcept {
        std::swap(node_, other.node_);
        constant_ = other.constant_;
        return *this;
    }

    [[gnu::always_inline]] ~Expression() {
        if (node_)
            release(node_);
    }

    static Expression parameter(std::string name) { return Expression(makeParameter(std::move(name))); }

    /// A constant when all operands are, else a new node.
    [[gnu::always_inline]] static Expression apply(Operation operation, Expression const& a,
                                                   Expression const& b = Expression(),
                                                   Expression const& c = Expression()) {
        if (!a.node_ && !b.node_ && !c.node_)
            return Expression(compute(operation, a.constant_, b.constant_, c.constant_));
        return Expression(
            makeNode(operation, {a.node_, a.constant_}, {b.node_, b.constant_}, {c.node_, c.constant_}));
    }

    /// Null for a constant.
    Node const* node() const { return node_; }
    double constant() const { return constant_; }

private:
    /// Passed by value, so that the addresses of expressions do not escape and constants stay in registers.
    struct Borrowed {
        Node* node;
        double constant;
    };

    explicit Expression(Node* adopted) : node_(adopted) {}

    static Node* makeParameter(std::string name);
    static Node* makeNode(Operation operation, Borrowed a, Borrowed b, Borrowed c);
    static void retain(Node* node) noexcept;
    static void release(Node* node) noexcept;

    Node* node_ = nullptr;
    double constant_ = 0;
};

} // namespace zq_math::comp_trace::detail
