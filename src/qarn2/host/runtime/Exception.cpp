/*
 * Supplies the texts of the base exception and of HostError, whose copies share one immutable
 * string, so the pointer from what() holds while any of them lives.
 */
#include <qarn2/host/runtime/Exception.hpp>

namespace qarn2 {

char const* Exception::what() const noexcept {
    return "qv Exception";
}

HostError::HostError(std::string message)
    : message_(std::make_shared<std::string const>(std::move(message))) {}

char const* HostError::what() const noexcept {
    return message_->c_str();
}

} // namespace qarn2
