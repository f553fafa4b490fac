#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <QImage>

#include "analysis/frames/LocalMediaTagger.h"

namespace quillmark {
namespace {

using LocalMediaTagger::cleanTag;

TEST(LocalMediaTaggerTagsTest, CleaningIdentifiers) {
    struct Case {
        std::string identifier;
        std::optional<std::string> tag;
    };
    const std::vector<Case> cases{
        {"hot_air_balloon", "hot air balloon"},
        {"Sea-Lion", "sea lion"},
        {"  night \n", "night"},
        {"x", std::nullopt},
        {"2000", std::nullopt},
        {"12 34", std::nullopt},
        {"٣٤", std::nullopt}, // Arabic-Indic digits are numbers too
        {"3d", "3d"},
        {"object", std::nullopt},
        {"Image", std::nullopt},
        {"animal.cat", std::nullopt},
        {"a/b", std::nullopt},
        {"   ", std::nullopt},
        {"a__b", "a b"},
        {std::string(48, 'a'), std::string(48, 'a')},
        {std::string(49, 'a'), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanTag(c.identifier), c.tag) << c.identifier;
}

TEST(LocalMediaTaggerTagsTest, SceneTagsBestFirstAboveTheConfidenceCut) {
    const std::vector<vision::SceneClassification> observations{
        {"outdoor", 0.3}, {"Sky", 0.9},     {"sky", 0.8},   {"thing", 0.95},
        {"beach", 0.25},  {"lake", 0.2499}, {"water", 0.3},
    };
    EXPECT_EQ(LocalMediaTagger::sceneTags(observations, 5),
              (std::vector<std::string>{"sky", "outdoor", "water", "beach"}));
    EXPECT_EQ(LocalMediaTagger::sceneTags(observations, 2), (std::vector<std::string>{"sky", "outdoor"}));
    EXPECT_TRUE(LocalMediaTagger::sceneTags(observations, 0).empty());
}

QImage filled(QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool contains(const std::vector<std::string>& tags, const std::string& word) {
    return std::find(tags.begin(), tags.end(), word) != tags.end();
}

TEST(LocalMediaTaggerTagsTest, PlainPicturesGetToneAndColourWords) {
    const auto grey = LocalMediaTagger::imageTags(filled(QColor(128, 128, 128)));
    EXPECT_TRUE(contains(grey, "soft"));
    EXPECT_TRUE(contains(grey, "calm"));
    EXPECT_TRUE(contains(grey, "gray"));
    EXPECT_FALSE(contains(grey, "bright"));

    const auto white = LocalMediaTagger::imageTags(filled(Qt::white));
    EXPECT_TRUE(contains(white, "bright"));
    EXPECT_TRUE(contains(white, "soft"));
    EXPECT_TRUE(contains(white, "white"));

    QImage clear(64, 48, QImage::Format_ARGB32);
    clear.fill(QColor(255, 0, 0, 20));
    const auto faint = LocalMediaTagger::imageTags(clear);
    EXPECT_TRUE(contains(faint, "soft"));
    EXPECT_FALSE(contains(faint, "red"));
}

TEST(LocalMediaTaggerTagsTest, SearchGivesTheTagsWithinItsLimit) {
    const QImage picture = filled(QColor(128, 128, 128));
    EXPECT_EQ(LocalMediaTagger::searchTags(picture, 30.0), LocalMediaTagger::imageTags(picture));
}

TEST(LocalMediaTaggerTagsTest, SearchThatRunsOutGivesNothingAndTheLateListIsDropped) {
    // The tag task of a large picture outlasts the shortest wait of 0.05 s.
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::blue);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(LocalMediaTagger::searchTags(large, 0.0).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(LocalMediaTaggerTagsTest, AResumeFinishesOnce) {
    auto resume = std::make_shared<LocalMediaTagger::TagResume>();
    int calls = 0;
    std::vector<std::string> received;
    resume->continuation = [&](std::vector<std::string> tags) {
        ++calls;
        received = std::move(tags);
    };
    resume->finish({"first"});
    resume->finish({"second"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, std::vector<std::string>{"first"});
}

TEST(LocalMediaTaggerTagsTest, StartedSearchResumesItsOwnContinuation) {
    std::promise<std::vector<std::string>> delivered;
    auto result = delivered.get_future();
    LocalMediaTagger::startTagTask(
        [&](std::vector<std::string> tags) { delivered.set_value(std::move(tags)); },
        std::make_shared<LocalMediaTagger::TagResume>(), filled(Qt::white), 30.0);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(contains(result.get(), "white"));
}

} // namespace
} // namespace quillmark
