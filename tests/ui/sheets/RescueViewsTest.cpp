// The key row, the key re-entry and the Rescue block of a still, on the real
// model with an in-memory keyring and the image-edit service at 127.0.0.1.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/rescue/RescueController.h"
#include "log/StudioLog.h"
#include "platform/system/UserDefaults.h"
#include "stills/rescue/OpenAIImageEditClient.h"
#include "stills/rescue/RescueError.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/FakeSecretBackend.h"
#include "support/KeyPresses.h"
#include "support/LocalHttpServer.h"
#include "support/TempHome.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/OpenAIKeySettingsRow.h"
#include "ui/sheets/RescueKeyRecovery.h"
#include "ui/sheets/RescueStillActions.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Counts the keyring reads, so a test can tell how many Rescues asked for
// the key.
class CountingSecrets : public test::FakeSecretBackend {
  public:
    std::optional<std::vector<std::uint8_t>> lookup(std::string_view service,
                                                    std::string_view account) override {
        ++lookups;
        return FakeSecretBackend::lookup(service, account);
    }
    std::atomic<int> lookups = 0;
};

// True when no file under `folder` holds `text`.
bool noFileHolds(const fs::path& folder, const std::string& text) {
    if (!fs::exists(folder))
        return true;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) {
            ADD_FAILURE() << entry.path() << " holds the key";
            return false;
        }
    }
    return true;
}

class RescueViewsTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        UserDefaults::standard().setString(ImageEditSession::apiBaseKey, server.address(""));
        AppServices services;
        services.seams.secretStore = &keys;
        model = &harness.startLoaded(services);
    }
    void TearDown() override {
        row.reset();
        harness.model.reset();
    }

    OpenAIKeySettingsRow& showRow() {
        row = std::make_unique<OpenAIKeySettingsRow>(*model);
        row->show();
        EXPECT_TRUE(waitAnswered());
        return *row;
    }
    bool waitAnswered() {
        std::vector<int> answered;
        const auto connection = QObject::connect(row.get(), &OpenAIKeySettingsRow::answered, row.get(),
                                                 [&answered] { answered.push_back(1); });
        const bool done = test::runEventsUntil([&] { return !answered.empty(); });
        QObject::disconnect(connection);
        return done;
    }
    std::string storedKey() const {
        const auto found = keys.items.find({"com.quillmark.openai", "api-key"});
        return found == keys.items.end() ? "" : std::string(found->second.begin(), found->second.end());
    }

    test::LocalHttpServer server;
    CountingSecrets keys;
    test::AppStateHarness harness;
    AppState* model = nullptr;
    std::unique_ptr<OpenAIKeySettingsRow> row;
};

TEST_F(RescueViewsTest, TheKeyRowSavesMasksAndRemovesOnAWorkerAndKeepsNoKeyText) {
    const std::string key = "sk-proj-Q7wVtLmZ9xKp2Rf8";
    OpenAIKeySettingsRow& shown = showRow();
    EXPECT_EQ(shown.storedText(), "");
    EXPECT_EQ(shown.keyField()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(shown.saveButton()->isEnabled());
    EXPECT_FALSE(shown.testButton()->isEnabled());
    EXPECT_FALSE(shown.removeButton()->isVisible());

    test::typeText(shown.keyField(), "   ");
    EXPECT_FALSE(shown.saveButton()->isEnabled()) << "only spaces";
    shown.keyField()->clear();
    test::typeText(shown.keyField(), QString::fromStdString("  " + key + " "));
    ASSERT_TRUE(shown.saveButton()->isEnabled());
    shown.saveButton()->click();
    EXPECT_TRUE(shown.isBusy());
    EXPECT_FALSE(shown.saveButton()->isEnabled()) << "disabled while the keyring works";
    EXPECT_FALSE(shown.testButton()->isEnabled());
    ASSERT_TRUE(waitAnswered());
    EXPECT_EQ(storedKey(), key);
    EXPECT_EQ(shown.storedText(), QString::fromUtf8("Stored: sk-\u20262Rf8"));
    EXPECT_EQ(shown.messageText(), "Key saved on this computer.");
    EXPECT_EQ(shown.keyField()->text(), "") << "the typed key is forgotten after a save";
    EXPECT_TRUE(shown.testButton()->isEnabled()) << "a stored key can be tested";
    EXPECT_TRUE(shown.removeButton()->isVisible());

    // A keyring failure shows the store's sentence and keeps the draft.
    keys.failure = secrets::SecretStoreError("SecretService", 5, "The keyring is locked.");
    test::typeText(shown.keyField(), "abcdefgh");
    shown.saveButton()->click();
    ASSERT_TRUE(waitAnswered());
    EXPECT_TRUE(shown.messageText().startsWith("The OpenAI key could not be stored ("))
        << shown.messageText().toStdString();
    EXPECT_EQ(shown.keyField()->text(), "abcdefgh");
    keys.failure.reset();

    // A short key is masked whole.
    shown.saveButton()->click();
    ASSERT_TRUE(waitAnswered());
    EXPECT_EQ(shown.storedText(), QString::fromUtf8("Stored: \u2022\u2022\u2022\u2022"));

    shown.removeButton()->click();
    ASSERT_TRUE(waitAnswered());
    EXPECT_EQ(storedKey(), "");
    EXPECT_EQ(shown.messageText(), "Key removed.");
    EXPECT_EQ(shown.storedText(), "");
    EXPECT_FALSE(shown.testButton()->isEnabled());
    EXPECT_FALSE(shown.removeButton()->isVisible());

    EXPECT_TRUE(noFileHolds(temp.home(), key));
    EXPECT_TRUE(noFileHolds(StudioLog::logFileURL().parent_path(), key));
}

TEST_F(RescueViewsTest, TheKeyTestAnswersWithTheServicesVerdict) {
    struct Case {
        const char* name;
        test::ScriptedAnswer answer;
        std::string message;
    };
    const std::vector<Case> cases{
        {"accepted", {200, R"({"data":[]})"}, "OpenAI accepted this key."},
        {"rejected",
         {401, R"({"error":{"message":"Incorrect API key"}})"},
         RescueError::unauthorized().what()},
        {"quota",
         {429, R"({"error":{"code":"insufficient_quota","message":""}})"},
         "OpenAI refused this still because the account quota is used up. The key was not rejected, and no "
         "other image was rendering."},
        {"quota in the service's words",
         {429, R"({"error":{"message":"You exceeded your current quota."}})"},
         "You exceeded your current quota."},
        {"rate", {429, ""}, RescueError::rateLimited().what()},
    };
    keys.put("sk-stored-key-123456");
    OpenAIKeySettingsRow& shown = showRow();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        server.answer("/v1/models", each.answer);
        shown.testButton()->click();
        EXPECT_TRUE(shown.isTesting());
        ASSERT_TRUE(waitAnswered());
        EXPECT_FALSE(shown.isTesting());
        EXPECT_EQ(shown.messageText().toStdString(), each.message);
    }
    // The stored key was tested (the draft is empty); a typed one wins.
    EXPECT_EQ(server.captured().back().header("Authorization"), "Bearer sk-stored-key-123456");
    test::typeText(shown.keyField(), " sk-typed-key-987654 ");
    shown.testButton()->click();
    ASSERT_TRUE(waitAnswered());
    EXPECT_EQ(server.captured().back().header("Authorization"), "Bearer sk-typed-key-987654");
    EXPECT_EQ(shown.keyField()->text(), " sk-typed-key-987654 ") << "a test leaves the draft";
    EXPECT_EQ(keys.stores, 0) << "a test stores nothing";
}

TEST_F(RescueViewsTest, AHeldKeyTestDisablesTheRowAndItsLateAnswerFindsNoRow) {
    keys.put("sk-stored-key-123456");
    OpenAIKeySettingsRow& shown = showRow();
    test::ScriptedAnswer held(200, "{}");
    held.held = true;
    server.answer("/v1/models", held);
    shown.testButton()->click();
    ASSERT_TRUE(test::runEventsUntil([&] { return server.requests("/v1/models") == 1; }));
    EXPECT_TRUE(shown.isTesting());
    EXPECT_FALSE(shown.testButton()->isEnabled());
    EXPECT_FALSE(shown.removeButton()->isEnabled());
    EXPECT_EQ(shown.messageText(), "");

    // The row goes while the service holds its answer: the test is stopped
    // and nothing is applied afterwards.
    row.reset();
    server.release();
    test::runEventsFor(std::chrono::milliseconds(50));
    SUCCEED();
}

TEST_F(RescueViewsTest, TheKeyReentrySavesAndOpensSettingsAtTheKeyInOneChange) {
    RescueKeyRecovery recovery(*model);
    recovery.show();
    EXPECT_LE(recovery.maximumWidth(), 280);
    EXPECT_EQ(recovery.keyField()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(recovery.saveButton()->isEnabled());
    test::typeText(recovery.keyField(), "sk-fresh-key-5555");
    recovery.saveButton()->click();
    EXPECT_FALSE(recovery.saveButton()->isEnabled());
    std::vector<int> answered;
    QObject::connect(&recovery, &RescueKeyRecovery::answered, &recovery,
                     [&answered] { answered.push_back(1); });
    ASSERT_TRUE(test::runEventsUntil([&] { return !answered.empty(); }));
    EXPECT_EQ(storedKey(), "sk-fresh-key-5555");
    EXPECT_EQ(recovery.messageText(), "Key saved on this computer.");
    EXPECT_EQ(recovery.keyField()->text(), "");

    std::vector<SheetState> seen;
    QObject::connect(model, &AppState::sheetsChanged, model, [&] { seen.push_back(model->sheets()); });
    recovery.settingsButton()->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen.front().isShowingSettings);
    EXPECT_TRUE(seen.front().revealOpenAIKey);
}

class RescueStillActionsTest : public RescueViewsTest {
  protected:
    void SetUp() override {
        RescueViewsTest::SetUp();
        model->addEmptyProject();
        model->updateSelectedProject([&](QuillmarkProject& project) {
            CandidateFrame plain;
            plain.id = Uuid::random();
            CandidateFrame rescued;
            rescued.id = Uuid::random();
            rescued.rescuedPath = (temp.home() / "rescued.png").string();
            std::ofstream(rescued.rescuedPath) << "png";
            project.frames = {plain, rescued};
            stillID = plain.id;
            rescuedID = rescued.id;
        });
    }
    void setRescue(const std::function<void(RescueState&)>& change) {
        change(test::AppStateTestAccess::rescue(*model));
        emit model->rescue().changed();
    }

    Uuid stillID;
    Uuid rescuedID;
};

TEST_F(RescueStillActionsTest, TheBlockShowsThisStillsBannerAndOneOfItsThreeEnds) {
    RescueStillActions block(*model, stillID, false);
    block.show();
    EXPECT_EQ(block.bannerText(), "");
    EXPECT_TRUE(block.actionBlock()->isVisible());
    EXPECT_FALSE(block.progressRow()->isVisible());
    EXPECT_EQ(block.keyRecovery(), nullptr);

    setRescue([&](RescueState& state) {
        state.rescueBannerID = rescuedID;
        state.rescueBanner = RescueError::timeout().what();
    });
    EXPECT_EQ(block.bannerText(), "") << "another still's banner";

    setRescue([&](RescueState& state) {
        state.rescueBannerID = stillID;
        state.rescueBanner = RescueError::missingKey().what();
    });
    EXPECT_EQ(block.bannerText().toStdString(), RescueError::missingKey().what());
    ASSERT_NE(block.keyRecovery(), nullptr);
    EXPECT_TRUE(block.actionBlock()->isVisible());
    test::typeText(block.keyRecovery()->keyField(), "sk-draft");
    QPointer<RescueKeyRecovery> first = block.keyRecovery();

    setRescue([&](RescueState& state) { state.rescueBanner = "OpenAI: QUOTA exceeded."; });
    ASSERT_NE(block.keyRecovery(), nullptr);
    EXPECT_TRUE(first.isNull()) << "a new message makes the re-entry afresh";
    EXPECT_EQ(block.keyRecovery()->keyField()->text(), "");

    setRescue([&](RescueState& state) {
        state.rescueBanner = RescueError::timeout().what();
        state.rescueingIDs.insert(stillID);
    });
    EXPECT_EQ(block.keyRecovery(), nullptr);
    EXPECT_TRUE(block.progressRow()->isVisible());
    EXPECT_FALSE(block.actionBlock()->isVisible()) << "no second send while running";

    RescueStillActions done(*model, rescuedID, true);
    done.show();
    EXPECT_TRUE(done.compareHint()->isVisible());
    EXPECT_FALSE(done.actionBlock()->isVisible());
    done.rescue();
    test::runPendingEvents();
    EXPECT_EQ(keys.lookups, 0) << "a still with a creative file is not sent";

    block.setStillID(rescuedID);
    EXPECT_TRUE(block.compareHint()->isVisible());
}

TEST_F(RescueStillActionsTest, TheSizeIsSharedAndTwoQuickPressesAskOnce) {
    keys.put("sk-stored-key-123456");
    RescueStillActions block(*model, stillID, true);
    block.show();
    block.sizePicker()->setCurrentIndex(1);
    emit block.sizePicker()->activated(1);
    EXPECT_EQ(model->rescue().state().rescueSize, RescueSize::uhd);
    RescueStillActions other(*model, rescuedID, true);
    EXPECT_EQ(other.sizePicker()->currentIndex(), 1);

    block.rescueButton()->click();
    block.rescueButton()->click();
    block.rescue();
    ASSERT_TRUE(
        test::runEventsUntil([&] { return model->rescue().state().pendingRescueDisclosure.has_value(); }));
    test::runPendingEvents();
    EXPECT_EQ(keys.lookups, 1);
    EXPECT_TRUE(block.actionBlock()->isVisible()) << "the consent question ends the request";
    EXPECT_EQ(block.bannerText(), "Confirm the Rescue disclosure before uploading this still.");
}

} // namespace
} // namespace quillmark
