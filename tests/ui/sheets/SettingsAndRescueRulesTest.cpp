#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "stills/rescue/RescueError.h"
#include "ui/sheets/OpenAIKeyRowRules.h"
#include "ui/sheets/RescueActionRules.h"
#include "ui/sheets/RescueDisclosureTexts.h"
#include "ui/sheets/SettingsRules.h"

namespace quillmark {
namespace {

TEST(SettingsRulesTest, WindowHeightFollowsTheVisibleScreen) {
    for (const auto& [visible, height] : std::vector<std::pair<std::optional<int>, int>>{
             {600, 540}, {700, 620}, {1000, 800}, {300, 540}, {880, 800}, {std::nullopt, 800}})
        EXPECT_EQ(settingsWindowHeight(visible), height) << visible.value_or(-1);
}

TEST(SettingsRulesTest, SectionsCardsAndFolderLines) {
    std::vector<std::string> ids;
    std::vector<std::string> titles;
    for (const SettingsSection section : settingsSections) {
        ids.emplace_back(settingsSectionID(section));
        titles.emplace_back(settingsSectionTitle(section));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"appearance", "studio", "export", "social", "rescue", "privacy",
                                             "support"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Appearance", "Studio", "Export", "Social sizes", "Rescue",
                                                "Privacy", "Support"}));
    EXPECT_EQ(settingsCardDetail(SettingsSection::exportDefaults, "Videos"),
              "New packs start in Quillmark Exports inside Videos unless you pick another folder.");
    EXPECT_EQ(settingsCardDetail(SettingsSection::rescue, ""),
              "The OpenAI key stays in keyring. Quillmark shows only a masked suffix.");
    EXPECT_EQ(settingsCardDetail(SettingsSection::social, ""), "");

    LibraryLocations library;
    EXPECT_EQ(exportFolderName(library), "Quillmark Exports");
    EXPECT_EQ(appCacheName(library, "~/.cache/Quillmark"), "~/.cache/Quillmark");
    library.exportDisplayName = "Client Work";
    library.cacheDisplayName = "Fast SSD";
    EXPECT_EQ(exportFolderName(library), "Client Work");
    EXPECT_EQ(appCacheName(library, "~/.cache/Quillmark"), "Fast SSD");

    QuillmarkProject project;
    EXPECT_EQ(projectCacheLine(project), "Cache: inherit app location");
    project.cacheDisplayName = "Scratch";
    EXPECT_EQ(projectCacheLine(project), "Cache: Scratch");
    project.setFolderName("Selects", PackFolder::heroes);
    EXPECT_EQ(projectFolderName(project, PackFolder::heroes), "Selects");
    EXPECT_EQ(projectFolderName(project, PackFolder::print), "");
    EXPECT_EQ(packFolderLabel(PackFolder::verticals), "Verticals");

    EXPECT_EQ(creativeModelChannelNote("", "direct"), std::nullopt);
    EXPECT_EQ(creativeModelChannelNote("", "appstore"),
              "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.");
    EXPECT_EQ(creativeModelChannelNote("SeedVR2-3B", "direct"),
              "Quillmark will use SeedVR2-3B with mflux-upscale-seedvr2. The face can still change.");
}

TEST(RescueDisclosureTextsTest, FourBodiesAndTwoConsentLines) {
    struct Case {
        bool wedding;
        bool local;
        const char* start;
        const char* end;
    };
    for (const Case& each :
         std::vector<Case>{{false, false, "Creative upscale redraws this still so an unusable frame",
                            "the master video stays on this computer."},
                           {true, false, "Rescue is generative and may change faces, jewelry",
                            "leaves this computer \u2014 never the wedding film."},
                           {false, true, "Creative upscale redraws this still with the local model.",
                            "The master video stays on this computer."},
                           {true, true, "Rescue may change faces, jewelry, fabric, and likeness.",
                            "The wedding film stays on this computer."}}) {
        const QString body = rescueDisclosureBody(each.wedding, each.local);
        EXPECT_TRUE(body.startsWith(QString::fromUtf8(each.start))) << body.toStdString();
        EXPECT_TRUE(body.endsWith(QString::fromUtf8(each.end))) << body.toStdString();
        EXPECT_FALSE(body.contains("Mac")) << body.toStdString();
    }
    EXPECT_EQ(rescueDisclosureCheckbox(false),
              "I understand Rescue is generative and may change this still.");
    EXPECT_EQ(rescueDisclosureCheckbox(true),
              "I understand Rescue may change faces and is not a true record of this wedding.");
}

TEST(KeyRowRulesTest, WhatTheKeyRowOffers) {
    struct Case {
        std::string draft;
        std::string stored;
        bool testing;
        bool busy;
        KeyRowEnablement expected;
    };
    for (const Case& each :
         std::vector<Case>{{"", "", false, false, {false, false, false, false}},
                           {"   \n", "", false, false, {false, false, false, false}},
                           {"   ", "sk-\u2026abcd", false, false, {false, true, true, true}},
                           {" sk-new ", "", false, false, {true, true, false, false}},
                           {"sk-new", "sk-\u2026abcd", true, false, {false, false, true, false}},
                           {"sk-new", "sk-\u2026abcd", false, true, {false, false, true, false}}}) {
        SCOPED_TRACE(each.draft + "|" + each.stored);
        EXPECT_EQ(keyRowEnablement(each.draft, each.stored, each.testing, each.busy), each.expected);
    }
    EXPECT_EQ(trimmedKeyDraft(" \tsk-abc\n"), "sk-abc");
    EXPECT_EQ(keySaveOutcome("sk-\u2026abcd"), "Key saved on this computer.");
    EXPECT_EQ(keySaveOutcome(""), "Key removed.");
}

TEST(RescueActionRulesTest, BannerKeyRecoveryAndBlock) {
    const Uuid still = Uuid::random();
    const Uuid other = Uuid::random();
    EXPECT_TRUE(rescueBannerShown(still, "Saved.", still));
    EXPECT_FALSE(rescueBannerShown(other, "Saved.", still));
    EXPECT_FALSE(rescueBannerShown(still, "", still));
    EXPECT_FALSE(rescueBannerShown(std::nullopt, "Saved.", still));

    for (const auto& [banner, asks] : std::vector<std::pair<std::string, bool>>{
             {RescueError::rateLimited().what(), true},
             {RescueError::unauthorized().what(), true},
             {RescueError::missingKey().what(), true},
             {"OpenAI refused this still because the account quota is used up. The key was not rejected, and "
              "no "
              "other image was rendering.",
              true},
             {"Billing QUOTA reached", true},
             {"The service hit a Rate Limit.", true},
             {RescueError::timeout().what(), false},
             {RescueError::unreachable("api.openai.com").what(), false},
             {RescueError::emptyResult().what(), false},
             {"Confirm the Rescue disclosure before uploading this still.", false}})
        EXPECT_EQ(showsKeyRecovery(banner), asks) << banner;

    EXPECT_EQ(rescueBlock(true, false, true), RescueBlock::running);
    EXPECT_EQ(rescueBlock(false, true, false), RescueBlock::running);
    EXPECT_EQ(rescueBlock(false, false, true), RescueBlock::compareHint);
    EXPECT_EQ(rescueBlock(false, false, false), RescueBlock::actions);
    EXPECT_EQ(rescueSizeLabel(RescueSize::hd), QString::fromUtf8("2048\u00d71152"));
    EXPECT_EQ(rescueSizeLabel(RescueSize::uhd), QString::fromUtf8("3840\u00d72160"));
}

} // namespace
} // namespace quillmark
