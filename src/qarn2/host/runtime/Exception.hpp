#pragma once

#include <exception>
#include <memory>
#include <string>

namespace qarn2 {

/// The base of the exceptions that the host and the geometry library declare.
class Exception : public std::exception {
public:
    char const* what() const noexcept override;
};

/// An exception of the host whose text says what went wrong in the case at hand.
class HostError : public Exception {
public:
    explicit HostError(std::string message);
    char const* what() const noexcept override;

private:
    std::shared_ptr<std::string const> message_; // shared, so that copying the exception cannot throw
};

/// Declares an exception that is only a name. Its `what()` is "qv " followed by that name.
#define QARN2_DECLARE_EXCEPTION(Name)                                                                        \
    class Name : public ::qarn2::Exception {                                                                 \
    public:                                                                                                  \
        char const* what() const noexcept override { return "qv " #Name; }                                   \
    }

namespace GeneralException {
/// Raised in place of `std::bad_alloc` by a geometry too large to build.
QARN2_DECLARE_EXCEPTION(GeometryAllocationOutOfMemory);
} // namespace GeneralException

} // namespace qarn2
