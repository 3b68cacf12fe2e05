#pragma once

#include <qarn2/host/trace/Expression.hpp>

#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace zq_math::comp_trace {

/// Compares any number of pairs of expressions by structure, without recursion, in time that is nearly
/// linear in their distinct nodes: nodes once matched join one class, and are not compared again
/// (Hopcroft and Karp, "A linear algorithm for testing equivalence of finite automata", 1971).
///
/// Every expression it has seen must stay alive for as long as it is used.
class Comparer {
public:
    /// Constants are the same when their bits are: 0 and -0 differ, since they divide to different
    /// infinities, while a NaN is the same as its copy.
    static bool sameConstant(double a, double b) {
        std::uint64_t aBits, bBits;
        std::memcpy(&aBits, &a, sizeof a);
        std::memcpy(&bBits, &b, sizeof b);
        return aBits == bBits;
    }

    bool operator()(detail::Expression const& a, detail::Expression const& b) {
        if (a.node() && b.node())
            return compare(a.node(), b.node());
        return !a.node() && !b.node() && sameConstant(a.constant(), b.constant());
    }

private:
    static bool sameButForOperandNodes(detail::Node const& a, detail::Node const& b);

    bool compare(detail::Node const* first, detail::Node const* second);
    bool join(detail::Node const* a, detail::Node const* b);
    detail::Node const* representative(detail::Node const* node);

    std::unordered_map<detail::Node const*, detail::Node const*> matches_;
};

} // namespace zq_math::comp_trace
