#include "stills/rescue/OpenAIKeyMask.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(OpenAIKeyMask, ShowsOnlyTheEndsOfLongEnoughKeys) {
    const std::string bullets = "\u2022\u2022\u2022\u2022";
    struct Case {
        std::string key;
        std::string masked;
    };
    const Case cases[] = {
        {"", bullets},
        {"   \n", bullets},
        {"abcdefgh", bullets},          // 8 characters
        {"abcdefghi", "abc\u2026fghi"}, // 9: seven of them shown
        {"sk-proj-0123456789abcdefWXYZ", "sk-\u2026WXYZ"},
        {"  \tsk-abcdefghij\n", "sk-\u2026ghij"},                      // trimmed first
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", bullets}, // 8 accented letters, 16 bytes
        // "e" + combining acute is one character: 9 characters in all.
        {"e\u0301bcdefgh\U0001F600", "e\u0301bc\u2026fgh\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenAIKeyStore::maskedKey(c.key), c.masked) << c.key;
}

} // namespace
} // namespace quillmark
