/*
 * Tests Uuid. Its text form is upper-case hex in 8-4-4-4-12 groups and is parsed back from lower
 * case too. The tests also cover rejection of malformed text, random version-4 values, and JSON
 * coding as that same text.
 */
#include <unordered_set>

#include <gtest/gtest.h>

#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {
namespace {

TEST(Uuid, TextFormIsUpperCaseAndRoundTrips) {
    const auto parsed = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(Uuid::fromString(parsed->toString()), parsed);
}

TEST(Uuid, RejectsMalformedText) {
    // The cases are empty text, no dashes, one digit short, a non-hex digit, dashes in the wrong
    // places, and braces around the value.
    for (const char* text : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                             "E621E1F8-C36C-495A-93FC-0C247A3E6E5G", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
                             "{E621E1F8-C36C-495A-93FC-0C247A3E6E}"})
        EXPECT_FALSE(Uuid::fromString(text)) << text;
}

TEST(Uuid, RandomValuesAreVersionFourAndDistinct) {
    std::unordered_set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Uuid uuid = Uuid::random();
        // Index 14 is the first digit of the third group, which holds the version.
        EXPECT_EQ(uuid.toString()[14], '4');
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}

TEST(Uuid, JsonIsTheTextFormAndBadTextIsADecodingError) {
    const Uuid uuid = Uuid::random();
    const Json json = uuid;
    EXPECT_EQ(json, uuid.toString());
    EXPECT_EQ(json.get<Uuid>(), uuid);
    EXPECT_THROW(Json("not-a-uuid").get<Uuid>(), DecodingError);
    // A JSON number fails the same way as a string that is not a UUID, with DecodingError.
    EXPECT_THROW(Json(12).get<Uuid>(), DecodingError);
}

} // namespace
} // namespace quillmark
