#include <qarn2/host/runtime/hostFunctions.hpp>

zqf::HostFunction zqf::detail::builtInFunction(std::string const&) {
    return {};
}
