/*
 * Drives OpenAIKeyStore against a FakeSecretBackend whose items map, store and clear counters and
 * optional failure let each test set the keyring's state. Each test then reads back exactly what
 * was written. The table test covers saving, deleting through a blank save, and what loadKey and
 * hasKey make of stored bytes. The other two show how a backend error surfaces as
 * OpenAIKeyStoreError without losing an earlier key.
 */
#include "stills/rescue/OpenAIKeyStore.h"

#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "support/FakeSecretBackend.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

class OpenAIKeyStoreTest : public test::TempHomeTest {
  protected:
    test::FakeSecretBackend backend;
    // The service and account pair under which the table test looks up the item, so the store must
    // write under exactly these names.
    const test::FakeSecretBackend::Key item{"com.quillmark.openai", "api-key"};
};

TEST_F(OpenAIKeyStoreTest, SavesTrimmedKeysAndReadsOnlyUsableOnes) {
    struct Case {
        const char* name;
        std::optional<Bytes> before;      // the item before the save, if any
        std::optional<std::string> saved; // the text saved, if a save is made
        std::optional<Bytes> after;       // the item afterwards
        std::optional<std::string> loaded;
        int stores;
        int clears;
    };
    // These bytes are not valid UTF-8, and loadKey must treat such an item as absent rather than
    // return it.
    const Bytes invalidUtf8{'s', 'k', 0xC3, 0x28, 0xFF};
    const Case cases[] = {
        {"save trims both ends", std::nullopt, "  sk-abcdefghij\n", bytesOf("sk-abcdefghij"), "sk-abcdefghij",
         1, 0},
        {"save replaces in one call", bytesOf("sk-old-key-123"), "sk-new-key-456", bytesOf("sk-new-key-456"),
         "sk-new-key-456", 1, 0},
        {"blank save deletes", bytesOf("sk-old-key-123"), " \t\n", std::nullopt, std::nullopt, 0, 1},
        {"empty save with no item succeeds", std::nullopt, "", std::nullopt, std::nullopt, 0, 1},
        {"stored blanks read as none", bytesOf(" \n\t "), std::nullopt, bytesOf(" \n\t "), std::nullopt, 0,
         0},
        {"stored padding is trimmed on load", bytesOf("\n sk-abcdefghij "), std::nullopt,
         bytesOf("\n sk-abcdefghij "), "sk-abcdefghij", 0, 0},
        {"invalid UTF-8 reads as none", invalidUtf8, std::nullopt, invalidUtf8, std::nullopt, 0, 0},
        {"no item reads as none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The backend is reset for each case, so items and counters never carry over between
        // cases.
        backend = {};
        if (c.before)
            backend.items[item] = *c.before;
        // A blank save never stores: it clears the item, counted as one clear and no store, and
        // succeeds even when no item existed.
        if (c.saved)
            OpenAIKeyStore::saveKey(backend, *c.saved);
        const auto found = backend.items.find(item);
        // The raw stored bytes are compared, which keeps what save wrote apart from the trimming
        // that load does.
        EXPECT_EQ(found != backend.items.end() ? std::optional(found->second) : std::nullopt, c.after);
        EXPECT_EQ(OpenAIKeyStore::loadKey(backend), c.loaded);
        // hasKey agrees with loadKey whenever the backend reads without error; the next test shows
        // where they differ.
        EXPECT_EQ(OpenAIKeyStore::hasKey(backend), c.loaded.has_value());
        EXPECT_EQ(backend.stores, c.stores);
        EXPECT_EQ(backend.clears, c.clears);
    }
}

// A read failure makes loadKey throw with the backend code negated, so 16 becomes -16, while
// hasKey only answers false.
TEST_F(OpenAIKeyStoreTest, ARefusedReadFailsTheLoadButOnlyHidesTheKeyFromThePresenceTest) {
    backend.put("sk-abcdefghij");
    backend.failure = secrets::SecretStoreError("g-dbus-error-quark", 16, "The keyring stayed locked");

    try {
        (void)OpenAIKeyStore::loadKey(backend);
        FAIL() << "the load should fail";
    } catch (const OpenAIKeyStoreError& error) {
        EXPECT_EQ(error.status(), -16);
        EXPECT_STREQ(error.what(), "The OpenAI key could not be stored (-16).");
    }
    EXPECT_FALSE(OpenAIKeyStore::hasKey(backend));
    // The keyring's own words go to the failure log, never to the user.
    EXPECT_NE(StudioLog::recentLines(5).find("The keyring stayed locked"), std::string::npos);
}

// While the backend fails, a store, a blank save that would clear, and a direct delete all throw;
// once the failure is reset, the first key loads unchanged.
TEST_F(OpenAIKeyStoreTest, AFailedSaveOrDeleteKeepsTheEarlierKey) {
    backend.put("sk-earlier-key-1");
    backend.failure = secrets::SecretStoreError("g-io-error-quark", 1, "No Secret Service");
    EXPECT_THROW(OpenAIKeyStore::saveKey(backend, "sk-later-key-22"), OpenAIKeyStoreError);
    EXPECT_THROW(OpenAIKeyStore::saveKey(backend, " "), OpenAIKeyStoreError);
    EXPECT_THROW(
        OpenAIKeyStore::deleteKey(backend, OpenAIKeyStore::keychainService, OpenAIKeyStore::keychainAccount),
        OpenAIKeyStoreError);
    backend.failure.reset();
    EXPECT_EQ(OpenAIKeyStore::loadKey(backend), "sk-earlier-key-1");
}

} // namespace
} // namespace quillmark
