// The key store on a real keyring. These tests run under the CTest entry
// "keyring_suite" (tests/support/keyring-suite.sh), which starts a private
// D-Bus session with an unlocked gnome-keyring, or no session bus at all, and
// names the case in QM_KEYRING_SUITE; anywhere else they are skipped.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "platform/secrets/LibsecretBackend.h"
#include "stills/rescue/OpenAIKeyStore.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

bool runsAs(std::string_view suite) {
    const char* value = std::getenv("QM_KEYRING_SUITE");
    return value != nullptr && value == suite;
}

std::set<fs::path> filesUnder(const fs::path& folder) {
    std::set<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.insert(entry.path());
    return found;
}

constexpr const char* skipReason = "Runs under the keyring_suite CTest entry, on its own session bus.";

TEST(OpenAIKeyStoreKeyring, TwoSavesLeaveOneItemHoldingTheSecondKey) {
    if (!runsAs("session"))
        GTEST_SKIP() << skipReason;
    auto& keyring = secrets::systemSecretBackend();
    const auto service = OpenAIKeyStore::keychainService;
    const auto account = OpenAIKeyStore::keychainAccount;

    OpenAIKeyStore::saveKey(keyring, "sk-first-key-0000");
    OpenAIKeyStore::saveKey(keyring, "  sk-second-key-1111\n");
    EXPECT_EQ(keyring.itemCount(service, account), 1u);
    EXPECT_EQ(OpenAIKeyStore::loadKey(keyring), "sk-second-key-1111");
    EXPECT_TRUE(OpenAIKeyStore::hasKey(keyring));

    OpenAIKeyStore::deleteKey(keyring, service, account);
    EXPECT_EQ(keyring.itemCount(service, account), 0u);
    EXPECT_EQ(OpenAIKeyStore::loadKey(keyring), std::nullopt);
    EXPECT_FALSE(OpenAIKeyStore::hasKey(keyring));
    // Nothing left to delete is still a success, for both ways of deleting.
    EXPECT_NO_THROW(OpenAIKeyStore::deleteKey(keyring, service, account));
    EXPECT_NO_THROW(OpenAIKeyStore::saveKey(keyring, "   "));
}

TEST(OpenAIKeyStoreKeyring, WithoutASecretServiceEveryCallFailsAndNoFileIsWritten) {
    if (!runsAs("nobus"))
        GTEST_SKIP() << skipReason;
    const fs::path home = std::getenv("HOME");
    const std::set<fs::path> before = filesUnder(home);
    auto& keyring = secrets::systemSecretBackend();

    int status = 0;
    try {
        OpenAIKeyStore::saveKey(keyring, "sk-never-stored-123");
        FAIL() << "the save should fail";
    } catch (const OpenAIKeyStoreError& error) {
        status = error.status();
        EXPECT_EQ(error.what(), fmt::format("The OpenAI key could not be stored ({}).", status));
    }
    EXPECT_LT(status, 0);
    EXPECT_THROW(OpenAIKeyStore::loadKey(keyring), OpenAIKeyStoreError);
    EXPECT_THROW(
        OpenAIKeyStore::deleteKey(keyring, OpenAIKeyStore::keychainService, OpenAIKeyStore::keychainAccount),
        OpenAIKeyStoreError);
    EXPECT_FALSE(OpenAIKeyStore::hasKey(keyring));

    EXPECT_EQ(filesUnder(home), before);
    // The library's own words went to the failure log (kept outside HOME here).
    EXPECT_NE(StudioLog::recentLines(10).find("keyring"), std::string::npos);
    EXPECT_EQ(StudioLog::recentLines(10).find("sk-never-stored-123"), std::string::npos);
}

} // namespace
} // namespace quillmark
