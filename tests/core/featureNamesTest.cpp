/*
 * Tests the message catalogue and the feature names made from it. One case looks up each
 * identifier as an exported symbol of the running program, the other swaps the catalogue for a
 * while.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/Message.hpp>
#include <qarn2/host/runtime/englishMessages.hpp>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace qarn2::geom::detail;
namespace section = qv::geometry::closed2dgeometry;

/// The linker's name of the constant whose path is the identifier.
std::string symbolOf(std::string const& id) {
    // Follows the Itanium C++ ABI, where each part of a nested name is preceded by its length:
    // `qv:geometry:unknown` becomes `_ZN2qv8geometry7unknownE`.
    std::string symbol = "_ZN";
    std::istringstream path(id);
    for (std::string word; std::getline(path, word, ':');)
        symbol += std::to_string(word.size()) + word;
    return symbol + 'E';
}

TEST(FeatureNames, EveryIdentifierIsExportedAndHasAText) {
    EXPECT_EQ(zqf::detail::englishMessages().size(), 114u);
    for (auto const& entry : zqf::detail::englishMessages()) {
        std::string const id(entry.first);
        // The symbol is a pointer variable, so its address must be read through once to reach the
        // text.
        auto const* const constant = static_cast<char const**>(dlsym(RTLD_DEFAULT, symbolOf(id).c_str()));
        ASSERT_NE(constant, nullptr) << id;
        EXPECT_EQ(*constant, id);
        EXPECT_FALSE(indexedMessageString(*constant, 1).empty());
    }
}

TEST(FeatureNames, ComeFromTheCatalogueInForce) {
    {
        zqf::ScopedMessageCatalogue const catalogue(
            [](std::string const&, std::optional<unsigned long> number) {
                return std::u16string(number.value_or(0), u'é');
            });
        // Without a number the prefix is empty here, yet the space that joins it to the name
        // remains.
        EXPECT_EQ(prefixedIndexedName(section::SidePrefix, section::SurfaceNameN, 2), u" éé");
    }
    // The end of the block has brought the English texts back.
    EXPECT_EQ(prefixedIndexedName(section::SidePrefix, section::SurfaceNameN, 12), u"Side Face 12");
    EXPECT_EQ(prefixedName(section::TopPrefix, section::SurfaceName), u"Top Face");
    EXPECT_THROW(messageString("qv:geometry:unknown"), qarn2::HostError);
}

} // namespace
