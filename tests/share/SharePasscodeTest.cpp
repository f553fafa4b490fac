/*
 * Checks ShareComposer's passcode rules, passcode hash and expiry arithmetic, the raw values,
 * labels and intervals of ShareExpiry, and the text shown to the user for each ShareComposerError
 * case.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "share/ShareComposerError.h"
#include "share/ShareExpiry.h"
#include "share/SharePasscode.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;

TEST(SharePasscodeTest, PasscodesAreAsciiLettersAndDigitsOnceTrimmed) {
    struct Case {
        const char* passcode;
        bool valid;
    };
    // Validity is judged after trimming: an empty or all-white-space passcode counts as valid
    // here, but inner spaces, punctuation and any non-ASCII byte do not.
    const std::vector<Case> cases{
        {"", true},
        {" \t\n ", true},
        {"abc123XYZ", true},
        {"  abc  \n", true},
        {"ab c", false},
        {"abc!", false},
        {"a_b", false},
        {"caf\xC3\xA9", false},
        {"abc\xE2\x80\x8B", false}, // a zero-width space is not white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passcode);
        EXPECT_EQ(ShareComposer::isValidPasscode(c.passcode), c.valid);
    }
    EXPECT_FALSE(ShareComposer::containsDisallowedCharacter(""));
    // containsDisallowedCharacter does not trim, so a leading space on its own is disallowed.
    EXPECT_TRUE(ShareComposer::containsDisallowedCharacter(" a"));
}

TEST(SharePasscodeTest, TheHashIsSha256OfThePrefixAndTheTrimmedPasscode) {
    // printf 'tallowfin.gates.k4\nabc' | sha256sum
    const std::string abc = "e1e5f4ef85ddd7bd8c163fb7c06c776b35ccce853a703e82bcf26e0ac1eb3643";
    // The expected values are lower-case hex SHA-256 digests of the prefix followed by the trimmed
    // passcode. The same digest for " \tabc\n" proves the trim, and the different digest for "ABC"
    // proves that case is kept.
    EXPECT_EQ(ShareComposer::passcodeHash("abc"), abc);
    EXPECT_EQ(ShareComposer::passcodeHash(" \tabc\n"), abc);
    // printf 'tallowfin.gates.k4\nABC' | sha256sum
    EXPECT_EQ(ShareComposer::passcodeHash("ABC"),
              "e9a44ae64956867309bbb8714badc3e32e1c1a73bc6ba54848f9e620fd4d76a4");
    // A passcode that is empty after trimming has no hash, rather than the hash of the bare
    // prefix.
    EXPECT_EQ(ShareComposer::passcodeHash(""), std::nullopt);
    EXPECT_EQ(ShareComposer::passcodeHash("  \n"), std::nullopt);
    // The prefix length is fixed at 19 bytes, matching the PREFIX string written into the gallery
    // page.
    EXPECT_EQ(ShareComposer::passcodePrefix.size(), 19u);
}

TEST(SharePasscodeTest, ExpiryAddsTheIntervalInRoundedMilliseconds) {
    const auto epoch = std::chrono::system_clock::time_point{};
    // 123,456 µs is 123.456 ms, so adding 86,400,000 ms for hours24 gives 1,700,086,400,123.
    const auto now = epoch + 1'700'000'000s + 123'456us;
    EXPECT_EQ(ShareComposer::expiresAt(now, ShareExpiry::never), std::nullopt);
    EXPECT_EQ(ShareComposer::expiresAt(now, ShareExpiry::hours24), 1'700'086'400'123);
    // 500 µs is exactly half a millisecond and rounds up to 1, giving 604,800,000 + 1.
    EXPECT_EQ(ShareComposer::expiresAt(epoch + 500us, ShareExpiry::days7), 604'800'001) << "halves round up";
    EXPECT_EQ(ShareComposer::expiresAt(epoch + 499us, ShareExpiry::days30), 2'592'000'000);
    // Here the sum is −0.5 ms, which rounds away from zero to −1 rather than to 0.
    EXPECT_EQ(ShareComposer::expiresAt(epoch - 604'800s - 500us, ShareExpiry::days7), -1)
        << "and away from zero";
}

TEST(SharePasscodeTest, ExpiryCasesHaveTheirRawValuesLabelsAndIntervals) {
    struct Case {
        ShareExpiry expiry;
        const char* raw;
        const char* label;
        std::optional<std::chrono::seconds> interval;
    };
    // Rows must follow the order of allCases, because the loop compares them by index.
    const std::vector<Case> cases{
        {ShareExpiry::hours24, "hours24", "24 hours", 86'400s},
        {ShareExpiry::days7, "days7", "7 days", 604'800s},
        {ShareExpiry::days30, "days30", "30 days", 2'592'000s},
        {ShareExpiry::never, "never", "Never", std::nullopt},
    };
    ASSERT_EQ(allCases<ShareExpiry>().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(allCases<ShareExpiry>()[i], c.expiry);
        EXPECT_EQ(rawValue(c.expiry), c.raw);
        EXPECT_EQ(fromRawValue<ShareExpiry>(c.raw), c.expiry);
        EXPECT_EQ(label(c.expiry), c.label);
        EXPECT_EQ(interval(c.expiry), c.interval);
    }
    // Raw values must match exactly: neither the label "Never" nor the empty string is accepted.
    EXPECT_EQ(fromRawValue<ShareExpiry>("Never"), std::nullopt);
    EXPECT_EQ(fromRawValue<ShareExpiry>(""), std::nullopt);
}

TEST(SharePasscodeTest, ErrorsReadAsSentences) {
    EXPECT_STREQ(ShareComposerError::noPack().what(),
                 "Export a pack first so Share can reuse the proofs. Masters stay on this computer.");
    // noImages reuses noPack's text, so the user is sent to export a pack in either case.
    EXPECT_STREQ(ShareComposerError::noImages().what(), ShareComposerError::noPack().what());
    EXPECT_STREQ(ShareComposerError::invalidPasscode().what(), "Passcode must be letters and numbers.");
    EXPECT_STREQ(ShareComposerError::cannotWrite().what(), "The Share folder could not be written.");
    EXPECT_STREQ(ShareComposerError::cannotPreview().what(),
                 "The local preview server could not start. Open index.html instead.");
}

} // namespace
} // namespace quillmark
