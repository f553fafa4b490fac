/*
 * Checks ShareGate, which derives a key from a trimmed passcode, a salt and an iteration count and
 * uses it to seal and open byte lists; also checks the JSON form of ShareGalleryItem.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/ErrorDetails.h"
#include "share/ShareComposerError.h"
#include "share/ShareGalleryItem.h"
#include "share/ShareGate.h"

namespace quillmark {
namespace {

TEST(ShareGateTest, OnlyANonEmptyPasscodeMakesAGateWithAFreshSalt) {
    // A passcode that is empty once trimmed yields no gate.
    EXPECT_FALSE(ShareGate::fresh(" \n", 1));
    const auto first = ShareGate::fresh("abc", 1);
    const auto second = ShareGate::fresh("abc", 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->salt().size(), ShareGate::saltLength);
    EXPECT_NE(first->salt(), second->salt());
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    // Opening with a gate that has a different salt fails quietly with nullopt.
    EXPECT_EQ(second->open(first->seal(bytes)), std::nullopt) << "another salt is another key";
    // White space is trimmed before derivation, so " abc\t" opens what "abc" sealed.
    EXPECT_EQ(ShareGate(" abc\t", first->salt(), 1).open(first->seal(bytes)), bytes);
}

TEST(ShareGateTest, ACipherFailureIsTheWritersOwnErrorWithTheLibrarysCause) {
    try {
        // Zero iterations makes the derivation fail inside OpenSSL; the constructor reports this
        // as cannotWrite, with the library's error attached as the cause.
        ShareGate("abc", std::vector<std::uint8_t>(16, 0), 0);
        FAIL() << "a derivation with no rounds must be refused";
    } catch (const ShareComposerError& error) {
        EXPECT_EQ(error.value(), ShareComposerError::Case::cannotWrite);
        const auto cause = causeDetails(error);
        ASSERT_TRUE(cause);
        EXPECT_EQ(cause->domain, "OpenSSL");
        EXPECT_EQ(cause->description.find("abc"), std::string::npos)
            << "the passcode never reaches a message";
    }
}

TEST(ShareGateTest, GalleryItemsNeedTheirFileAndCaption) {
    const ShareGalleryItem item{"stills/a.bin", "A", "image/png"};
    EXPECT_EQ(nlohmann::json(item).get<ShareGalleryItem>(), item);
    EXPECT_EQ(nlohmann::json::parse(R"({"file":"stills/a.jpg","caption":"a"})").get<ShareGalleryItem>(),
              (ShareGalleryItem{"stills/a.jpg", "a", std::nullopt}));
    // A missing file or caption key makes get throw; only type is optional.
    for (const char* text : {R"({"file":"stills/a.jpg"})", R"({"caption":"a"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(nlohmann::json::parse(text).get<ShareGalleryItem>(), nlohmann::json::exception);
    }
}

} // namespace
} // namespace quillmark
