/*
 * Tests values that record the arithmetic done on them, to be evaluated later with numbers bound
 * to their parameters. One template formula runs on doubles and on traced values, which makes
 * plain double arithmetic the yardstick for both constant folding and evaluation. Further tests
 * pin down when two expressions count as equal, and use graphs so heavily shared or so deep that a
 * plain recursive walk would run out of time or stack.
 */
#include <qarn2/host/trace/TracedValue.hpp>

#include <gmock/gmock.h>
#include <pthread.h>
#include <support/threads.hpp>

namespace {

using namespace zq_math::comp_trace;
using Value = TracedValue<double>;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

BindingSet binding(double x, double y = 0) {
    BindingSet bindings;
    bindings.bind("x", x);
    bindings.bind("y", y);
    return bindings;
}

Value x() {
    return Value::parameter("x");
}

Value y() {
    return Value::parameter("y");
}

/// Uses every operation, on doubles or on traced values.
template <class T>
T formula(T const& a, T const& b) {
    using std::cos, std::sin;
    // For doubles the using-declaration supplies sin and cos; for traced values they are found
    // through the argument's type.
    T sum = sin(a) * cos(b) - -a / (+b);
    sum += min(a, b) * 3.0;
    sum -= 0.5 / max(a, b);
    sum *= ternary(all(a < b, a >= -b), a, euclideanNorm(a, b, sum));
    sum /= ternary(a > b, 7.0, 3.0) + ternary(a <= b, 1.0, 2.0);
    return sum;
}

TEST(TracedValue, FoldsAndEvaluatesToTheBitsOfDoubles) {
    Value const symbolic = formula(x(), y());
    // The pair 4, 4 is a tie: a < b and a > b fail while a <= b holds, so the formula's last
    // divisor is 3 + 1 = 4.
    for (auto const& [a, b] : {std::pair(0.1, 0.3), {0.3, 0.1}, {-2.5, 1e-3}, {4.0, 4.0}, {1e150, -1e-150}}) {
        double const expected = formula(a, b);
        EXPECT_TRUE(formula<Value>(a, b).equalConstant(expected)) << a << ' ' << b;
        EXPECT_EQ(symbolic.evaluate(binding(a, b)), expected) << a << ' ' << b;
    }
}

TEST(TracedValue, SimplifiesNothingButConstants) {
    double value = 7;
    // Folding this to 0 would be wrong for x = 0, where the quotient is NaN. A failed getConstant
    // must also leave its argument alone, hence the 7 below.
    EXPECT_FALSE((0.0 / x()).getConstant(value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE((x() * 0.0).equalConstant(0.0));
    EXPECT_FALSE((x() * 1.0).isOperationallyEqual(x()));
    EXPECT_TRUE((+x()).isOperationallyEqual(x()));
    // A constant condition picks its branch while the expression is built, so no trace of the
    // choice remains.
    EXPECT_TRUE(ternary(Value(1.0) < 2.0, x(), y()).isOperationallyEqual(x()));
    EXPECT_TRUE(ternary(Value(1.0) > 2.0, x(), 5.0).equalConstant(5.0));
    EXPECT_EQ(TracedValue<int>(-3).evaluate(), -3);
}

TEST(TracedValue, BoundsPassOnANaN) {
    // Both argument orders matter: with x NaN, "x < 1 ? x : 1" gives 1, but "1 < x ? 1 : x" gives
    // NaN.
    for (Value const& bound : {min(x(), 1.0), min(1.0, x()), max(x(), 1.0), max(1.0, x())})
        EXPECT_TRUE(std::isnan(bound.evaluate(binding(notANumber))));
}

TEST(TracedValue, ComparesByStructure) {
    auto const build = [] {
        return std::vector<Value>{x(),           y(),        x() + y(), y() + x(),
                                  x() - y(),     x() + 1.0,  x() + 2.0, 1.0 + x(),
                                  x() + x() * 2, notANumber, 0.0,       x() * notANumber};
    };
    // The two lists are built separately, so a match has to come from structure and not from
    // comparing a value with itself. Operand order counts: x + y differs from y + x.
    auto const first = build();
    auto const twins = build();
    for (std::size_t i = 0; i < first.size(); ++i)
        for (std::size_t j = 0; j < twins.size(); ++j)
            EXPECT_EQ(first[i].isOperationallyEqual(twins[j]), i == j) << i << ' ' << j;
    EXPECT_TRUE(isOperationallyEqual(first, twins));
    EXPECT_FALSE(isOperationallyEqual(first, std::vector<Value>(twins.begin(), twins.end() - 1)));
}

TEST(TracedValue, ConstantsAreTheSameWhenTheirBitsAre) {
    // At x = 1 the divisors are 0 and -0, which compare equal as doubles but lead to opposite
    // infinities. Constants therefore have to be told apart by their bits.
    Value const positive = 1.0 / (x() * 0.0), negative = 1.0 / (x() * -0.0);
    EXPECT_EQ(positive.evaluate(binding(1)), INFINITY);
    EXPECT_EQ(negative.evaluate(binding(1)), -INFINITY);
    EXPECT_FALSE(positive.isOperationallyEqual(negative));
    EXPECT_FALSE(Value(-0.0).isOperationallyEqual(0.0));
    EXPECT_FALSE(Value(-0.0).equalConstant(0.0));
    EXPECT_TRUE(Value(-0.0).equalConstant(-0.0));
    EXPECT_TRUE(Value(notANumber).equalConstant(notANumber));
    EXPECT_TRUE((x() + notANumber).isOperationallyEqual(x() + notANumber));
}

TEST(TracedValue, AFailedComparisonLeavesNoFalseMatchBehind) {
    Value const a = sin(x()), b = sin(y());
    Value const sharers[] = {a, b};
    Comparer comparer;
    EXPECT_FALSE(a.isOperationallyEqual(b, comparer));
    // The same pair is asked again through the same comparer. If it had noted the two sines as
    // equal before reaching x and y, and kept that note after the mismatch, this would come out
    // true.
    EXPECT_FALSE(sharers[0].isOperationallyEqual(sharers[1], comparer));
}

TEST(TracedValue, NamesAnUnboundParameter) {
    Value const sum = x() + Value::parameter("width");
    EXPECT_THAT([&] { sum.evaluate(binding(1)); },
                testing::ThrowsMessage<UnboundParameter>(testing::HasSubstr("\"width\"")));
}

TEST(TracedValue, VisitsSharedNodesOnce) {
    auto const doublings = [](Value const& start) {
        std::vector<Value> values{start};
        for (int i = 0; i < 1000; ++i)
            values.push_back(values.back() + values.back());
        return values;
    };
    Value const doubled = doublings(x()).back();
    // A thousand doublings make about a thousand nodes but 2^1000 paths, so a walk along paths
    // would not finish. The result, 3 * 2^1000, still fits a double exactly.
    EXPECT_EQ(doubled.evaluate(binding(3)), std::ldexp(3, 1000));
    EXPECT_TRUE(doubled.isOperationallyEqual(doublings(x()).back()));
    EXPECT_FALSE(doubled.isOperationallyEqual(doublings(y()).back()));

    // One by one, these would take 10^11 steps.
    std::vector<Value> counts{x()};
    for (int i = 0; i < 500'000; ++i)
        counts.push_back(counts.back() + 1.0);
    EXPECT_EQ(numericize(counts, binding(2)).back(), 500'002);
}

TEST(TracedValue, HandlesAChainAMillionDeepOnASmallStack) {
    auto const work = [](void*) -> void* {
        // One chain deepens through its left operand and the other through its right, so a walk
        // that loops on one side and recurses on the other fails too. All three are also destroyed
        // on this thread, which puts the same demand on destruction.
        Value left = x(), twin = x(), right = x();
        for (int i = 0; i < 1'000'000; ++i) {
            left += 1.0;
            twin += 1.0;
            right = min(-i, right);
        }
        EXPECT_EQ(left.evaluate(binding(5)), 1'000'005);
        EXPECT_EQ(right.evaluate(binding(5)), -999'999);
        EXPECT_TRUE(left.isOperationallyEqual(twin));
        return nullptr;
    };
    // std::thread has no way to set a stack size. With 256 KiB for a million levels there is about
    // a quarter of a byte per level.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, work, nullptr), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(TracedValue, IsSharedBetweenThreads) {
    std::vector<Value> copies(4, formula(formula(x(), y()), y()));
    qarn2::test::runOnThreads(4, [&](int thread) {
        Value const own = std::move(copies[thread]); // so that the last thread to end destroys it
        // Each thread binds its own x, so a result remembered in the shared nodes would show up as
        // a wrong number in another thread. Doubling is exact, which allows comparing for
        // equality.
        for (int i = 1; i <= 1000; ++i)
            ASSERT_EQ((own + own).evaluate(binding(thread + 1, i)),
                      2 * formula<double>(formula<double>(thread + 1, i), i));
    });
}

} // namespace
