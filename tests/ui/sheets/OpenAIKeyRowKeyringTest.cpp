// The key row on the desktop keyring. These tests run under the CTest entry
// "keyring_row_suite" (tests/support/keyring-suite.sh): once in a
// private D-Bus session with an unlocked gnome-keyring, once with no session
// bus; QM_KEYRING_SUITE names the case, and anywhere else they are skipped.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "log/StudioLog.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/KeyPresses.h"
#include "support/TempHome.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/sheets/OpenAIKeySettingsRow.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

bool runsAs(std::string_view suite) {
    const char* value = std::getenv("QM_KEYRING_SUITE");
    return value != nullptr && value == suite;
}

bool anyFileHolds(const fs::path& folder, const std::string& text) {
    if (!fs::exists(folder))
        return false;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos)
            return true;
    }
    return false;
}

constexpr const char* skipReason = "Runs under the keyring_row_suite CTest entry, on its own session bus.";

class OpenAIKeyRowKeyring : public test::TempHomeTest {
  protected:
    // Saves `key` through the row (which finds no seam and so uses the
    // desktop keyring) and waits for the answer.
    OpenAIKeySettingsRow& saveThroughRow(const std::string& key) {
        model = &harness.startLoaded();
        row = std::make_unique<OpenAIKeySettingsRow>(*model);
        row->show();
        test::runEventsUntil([&] { return !row->isBusy(); });
        test::typeText(row->keyField(), QString::fromStdString(key));
        std::vector<int> answered;
        const auto connection = QObject::connect(row.get(), &OpenAIKeySettingsRow::answered, row.get(),
                                                 [&answered] { answered.push_back(1); });
        row->saveButton()->click();
        EXPECT_TRUE(test::runEventsUntil([&] { return !answered.empty(); }));
        QObject::disconnect(connection);
        return *row;
    }
    void TearDown() override {
        row.reset();
        harness.model.reset();
    }

    test::AppStateHarness harness;
    AppState* model = nullptr;
    std::unique_ptr<OpenAIKeySettingsRow> row;
};

TEST_F(OpenAIKeyRowKeyring, ASavedKeyReadsBackMaskedAndLeavesNoTextBehind) {
    if (!runsAs("session"))
        GTEST_SKIP() << skipReason;
    const std::string key = "sk-keyring-Mx41Pq88Lr2T";
    OpenAIKeySettingsRow& shown = saveThroughRow(key);
    EXPECT_EQ(shown.messageText(), "Key saved on this computer.");
    EXPECT_EQ(shown.storedText(), QString::fromUtf8("Stored: sk-\u2026Lr2T"));

    // A fresh row reads it back from the keyring.
    OpenAIKeySettingsRow again(*model);
    std::vector<int> answered;
    QObject::connect(&again, &OpenAIKeySettingsRow::answered, &again, [&answered] { answered.push_back(1); });
    again.show();
    ASSERT_TRUE(test::runEventsUntil([&] { return !answered.empty(); }));
    EXPECT_EQ(again.storedText(), QString::fromUtf8("Stored: sk-\u2026Lr2T"));

    again.removeButton()->click();
    ASSERT_TRUE(test::runEventsUntil([&] { return answered.size() == 2; }));
    EXPECT_EQ(again.messageText(), "Key removed.");
    EXPECT_FALSE(anyFileHolds(temp.home(), key));
    EXPECT_FALSE(anyFileHolds(StudioLog::logFileURL().parent_path(), key));
}

TEST_F(OpenAIKeyRowKeyring, WithoutASecretServiceTheRowShowsTheStoresSentence) {
    if (!runsAs("nobus"))
        GTEST_SKIP() << skipReason;
    const std::string key = "sk-nobus-Wq29Lc77Zp3K";
    OpenAIKeySettingsRow& shown = saveThroughRow(key);
    EXPECT_TRUE(shown.messageText().startsWith("The OpenAI key could not be stored ("))
        << shown.messageText().toStdString();
    EXPECT_EQ(shown.keyField()->text().toStdString(), key) << "the draft stays for another try";
    EXPECT_EQ(shown.storedText(), "");
    EXPECT_FALSE(anyFileHolds(temp.home(), key));
    EXPECT_FALSE(anyFileHolds(StudioLog::logFileURL().parent_path(), key));
}

} // namespace
} // namespace quillmark
