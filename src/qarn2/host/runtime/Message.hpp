#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zqf {

/// The number that a message such as "Edge 3" carries.
class MessageDatum {
public:
    explicit MessageDatum(unsigned long number) : number_(number) {}
    unsigned long number() const { return number_; }

private:
    unsigned long number_;
};

/// A text of the host's catalogue, given by its identifier.
class Message {
public:
    explicit Message(char const* id) : id_(id) {}
    Message(char const* id, MessageDatum const& datum) : id_(id), number_(datum.number()) {}

    /// Writes the text. The built-in English catalogue throws `qarn2::HostError` for an unknown identifier,
    /// and for a numbered text without its number.
    void formattedMessage_(std::u16string& text) const;

private:
    std::string id_;
    std::optional<unsigned long> number_;
};

/// While it lives, the messages of all threads come from the given catalogue. Guards nest as scopes do.
class ScopedMessageCatalogue {
public:
    using Catalogue =
        std::function<std::u16string(std::string const& id, std::optional<unsigned long> number)>;

    explicit ScopedMessageCatalogue(Catalogue catalogue);
    ScopedMessageCatalogue(ScopedMessageCatalogue const&) = delete;
    ScopedMessageCatalogue& operator=(ScopedMessageCatalogue const&) = delete;
    ~ScopedMessageCatalogue();

private:
    std::shared_ptr<Catalogue const> previous_;
};

} // namespace zqf
