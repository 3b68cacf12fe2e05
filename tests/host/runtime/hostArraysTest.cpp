/*
 * Checks how host arrays store values, which message a wrong access raises, and how scoped
 * replacements of host functions stack up, fail and behave under threads. A helper wraps a number
 * in an array, calls a function by name and unwraps the answer, so the tests compare plain
 * doubles. One replacement doubles its input and the other adds 1 to whatever it covers, so the
 * result tells which of them ran.
 */
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/HqCleaner.hpp>
#include <qarn2/host/runtime/hostFunctions.hpp>
#include <qarn2/host/runtime/hqArrayApi.hpp>

#include <gmock/gmock.h>
#include <support/threads.hpp>

namespace zqf {
namespace {

using namespace matrix::detail::noninlined::hq_array_api;

void expectError(std::function<void()> const& action, std::string const& text) {
    EXPECT_THAT(action, testing::ThrowsMessage<qarn2::HostError>(testing::HasSubstr(text)));
}

double call(std::string const& name, double argument) {
    HqCleaner cleaner;
    hqArray_tag* inputs[] = {cleaner.createScalarDouble(argument)};
    hqArray_tag* output = nullptr;
    detail::call_numora_no_rescoping(1, &output, 1, inputs, name.c_str(), ErrorStackHandling::Propagate);
    detail::rescope_hqarrays(1, &output);
    // The cleaner takes the output before it is read, so the array has an owner even if the
    // conversion throws.
    return hqarray_to_scalar_double(cleaner.addHqArray(output));
}

HostOutputs twice(HostInputs const& inputs, HostFunction const&) {
    return hostOutputs(hqArray_tag::doubleScalar(2 * hqarray_to_scalar_double(inputs.at(0))));
}

HostOutputs oneMore(HostInputs const& inputs, HostFunction const& original) {
    // Runs the function that this one covers, then changes its first output in place. On top of
    // the doubling one, 3 gives 2 * 3 + 1 = 7.
    HostOutputs outputs = original(inputs);
    *outputs.at(0)->data() += 1;
    return outputs;
}

TEST(HostArrays, HoldValuesColumnAfterColumn) {
    HqCleaner cleaner;
    hqArray_tag* const cells = cleaner.addHqArray(hqCreateCellMatrix(1, 2));
    // A second registration of the same array must not release it twice.
    cleaner.addHqArray(cells);
    // Six values in 2 columns make 3 rows, so the second column starts with the fourth value, 4.
    // Indices count from zero.
    hqSetCell(cells, 1, double_vector_to_hqarray({1, 2, 3, 4, 5, 6}, 2));
    EXPECT_EQ(cells->cell(1).rows(), 3u);
    EXPECT_EQ(cells->cell(1).at(0, 1), 4);

    // The 9 must vanish: the conversion replaces what the vector held and does not append.
    std::vector<double> values{9};
    hqarray_to_double_vector(values, &cells->cell(1));
    EXPECT_THAT(values, testing::ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST(HostArrays, SayWhatIsWrongWithAnAccess) {
    HqArrayPtr const numbers = hqArray_tag::doubleMatrix(2, 2);
    HqArrayPtr const cells = hqArray_tag::cellMatrix(1, 2);
    HqArrayPtr const record = hqArray_tag::record();
    record->setField("A", hqArray_tag::logicalScalar(true));

    expectError([&] { hqarray_to_scalar_double(get_field(record.get(), 0, "A")); }, "its class is logical");
    expectError([&] { hqarray_to_scalar_logical(numbers.get()); }, "its class is double");
    expectError([&] { hqarray_to_scalar_double(numbers.get()); }, "4 elements");
    expectError([&] { hqarray_to_scalar_double(nullptr); }, "there is none");
    expectError([&] { get_field(record.get(), 0, "J"); }, "no field \"J\"");
    expectError([&] { get_field(record.get(), 1, "A"); }, "no element 1");
    expectError([&] { numbers->at(2, 0); }, "no element (2, 0)");
    expectError([&] { cells->cell(0); }, "holds nothing");
    expectError([&] { hqSetCell(cells.get(), 2, hqCreateCellMatrix(1, 1)); }, "no cell 2");
    expectError([&] { double_vector_to_hqarray({1, 2, 3}, 2); }, "do not fill");
    // 2^32 times 2^32 is 2^64, which wraps to 0 in 64 bits, so a check of the bare product would
    // let this through.
    expectError([&] { hqCreateDoubleMatrix(1ul << 32, 1ul << 32, hqComplexity::Real); }, "too large");
}

TEST(HostFunctions, ReplacementsNestCallThroughAndEnd) {
    {
        ScopedHostFunction const outer("f", twice);
        {
            ScopedHostFunction const inner("f", oneMore);
            EXPECT_EQ(call("f", 3), 7);
        }
        EXPECT_EQ(call("f", 3), 6);
    }
    expectError([] { call("f", 3); }, "\"f\" is unknown");
}

TEST(HostFunctions, AMissingOutputRaisesAndHandsOutNothing) {
    ScopedHostFunction const guard("f", twice);
    HqCleaner cleaner;
    hqArray_tag* inputs[] = {cleaner.createScalarDouble(1)};
    hqArray_tag* outputs[2] = {};
    expectError([&] { detail::call_numora_no_rescoping(2, outputs, 1, inputs, "f", {}); }, "output 2");
    // The replacement gives one output where two are asked for. The first must not be stored
    // before the error, or the caller would be left holding it.
    EXPECT_EQ(outputs[0], nullptr);
}

TEST(HostFunctions, ThreadsCallAndReplaceAtOnce) {
    ScopedHostFunction const shared("f", twice);
    qarn2::test::runOnThreads(4, [](int thread) {
        for (int i = 0; i < 200; ++i) {
            if (thread == 0) {
                ScopedHostFunction const guard("f", oneMore);
                // Only this thread replaces the function, so its own guard is on top here. The
                // others get 6 or 7, depending on whether that guard exists at the moment of their
                // call.
                EXPECT_EQ(call("f", 3), 7);
            } else {
                EXPECT_THAT(call("f", 3), testing::AnyOf(6, 7));
            }
        }
    });
}

} // namespace
} // namespace zqf
