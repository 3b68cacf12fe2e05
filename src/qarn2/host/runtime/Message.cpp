/*
 * Turns a message's identifier and optional number into UTF-16 text, from the replacement
 * catalogue if one is set and otherwise from the English one. The guard swaps the shared pointer
 * atomically, so a thread that has loaded a catalogue can finish with it after the guard is gone.
 */
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/Message.hpp>
#include <qarn2/host/runtime/englishMessages.hpp>

namespace zqf {
namespace {

/// Read and written atomically. Empty while the built-in catalogue is in force.
std::shared_ptr<ScopedMessageCatalogue::Catalogue const> replacement;

std::u16string englishText(std::string const& id, std::optional<unsigned long> number) {
    auto const found = detail::englishMessages().find(id);
    if (found == detail::englishMessages().end())
        throw qarn2::HostError("The message \"" + id + "\" is unknown");
    // Only the first # is replaced: "Edge #" with 3 gives "Edge 3". A text without one ignores the
    // number.
    std::string text(found->second);
    if (auto const place = text.find('#'); place != std::string::npos) {
        if (!number)
            throw qarn2::HostError("The message \"" + id + "\" needs a number");
        text.replace(place, 1, std::to_string(*number));
    }
    // Widens char by char, which is right only for ASCII.
    return {text.begin(), text.end()};
}

} // namespace

void Message::formattedMessage_(std::u16string& text) const {
    auto const catalogue = std::atomic_load(&replacement);
    text = catalogue ? (*catalogue)(id_, number_) : englishText(id_, number_);
}

ScopedMessageCatalogue::ScopedMessageCatalogue(Catalogue catalogue)
    : previous_(std::atomic_exchange(&replacement, std::make_shared<Catalogue const>(std::move(catalogue)))) {
}

ScopedMessageCatalogue::~ScopedMessageCatalogue() {
    // Puts back what was in force at construction, so guards must end in reverse order.
    std::atomic_store(&replacement, previous_);
}

} // namespace zqf
