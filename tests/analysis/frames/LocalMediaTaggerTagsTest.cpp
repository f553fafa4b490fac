/*
 * Checks the local tagger's word cleaning, its scene tag ranking, its tone and colour words for
 * plain pictures, and its timed searches. The TagDeadlines tests drive a manual clock, so a
 * deadline only fires when the test advances it, and they wait for the clock's sleeper before they
 * add or check deadlines. startTagTask hands its tags to a TagResume continuation. The tests
 * expect that continuation to run once, with an empty list when the search passes its limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>

#include <QImage>

#include "analysis/frames/LocalMediaTagger.h"
#include "support/ManualClock.h"

namespace quillmark {
namespace {

using LocalMediaTagger::cleanTag;

// Each case pairs a raw identifier with the tag cleanTag should give, or none. Underscores,
// hyphens and runs of them become one space, case is lowered and outer whitespace is trimmed.
// Single letters, all-digit names, generic words, dotted or slashed names and names over 48
// characters give no tag. A mix of digits and letters such as 3d is kept.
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
    // The identifier is streamed into the failure message so a broken case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(cleanTag(c.identifier), c.tag) << c.identifier;
}

// Sky and sky merge into one lowercase tag, and thing is dropped despite its 0.95 score. The cut
// keeps 0.25 but not 0.2499, and equal scores keep their input order, so outdoor comes before
// water. The count caps the list, and a count of 0 gives nothing.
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

// Builds a 64 × 48 opaque picture of one colour for the tone and colour tests.
QImage filled(QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool contains(const std::vector<std::string>& tags, const std::string& word) {
    return std::find(tags.begin(), tags.end(), word) != tags.end();
}

// A mid grey reads as soft, calm and gray but not bright, and white adds bright. A red fill at
// alpha 20 out of 255 is expected to give no red.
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

// With a 30-second limit the search is expected to give exactly the tags imageTags gives directly.
TEST(LocalMediaTaggerTagsTest, SearchGivesTheTagsWithinItsLimit) {
    const QImage picture = filled(QColor(128, 128, 128));
    EXPECT_EQ(LocalMediaTagger::searchTags(picture, 30.0), LocalMediaTagger::imageTags(picture));
}

// Four deadlines are set out of order: 30 s, 50 ms, NaN and −1. The NaN and negative ones run at
// once, which is why two runs are awaited before the clock moves. Their order between themselves
// is not checked, only that soon and late follow them.
TEST(LocalMediaTaggerTagsTest, DeadlinesRunInTheirOrderOnceTheirTimeHasCome) {
    test::ManualClock clock;
    LocalMediaTagger::TagDeadlines deadlines(clock);
    std::mutex mutex;
    std::condition_variable_any ran;
    std::vector<std::string> order;
    // Builds a callback that records its name under the mutex and wakes waitForRuns. The name is
    // captured by value because each callback outlives this call.
    auto note = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            order.push_back(name);
            ran.notify_all();
        };
    };
    // Waits up to five seconds for at least count runs and returns false on timeout, so the ASSERT
    // stops the test instead of hanging it.
    auto waitForRuns = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return ran.wait_for(lock, std::chrono::seconds(5), [&] { return order.size() >= count; });
    };
    deadlines.after(30, note("late"));
    // The timer must be asleep on the 30 s deadline before the earlier one is added, so that the
    // test really exercises waking it.
    ASSERT_TRUE(clock.waitForSleepers(1));
    // An earlier deadline wakes the timer from its longer sleep.
    deadlines.after(0.05, note("soon"));
    deadlines.after(std::nan(""), note("not a number"));
    deadlines.after(-1, note("past"));
    ASSERT_TRUE(waitForRuns(2));
    ASSERT_TRUE(clock.waitForSleepers(1));
    // After the immediate runs the timer sleeps again, now toward the 50 ms deadline rather than
    // the 30 s one.
    EXPECT_EQ(clock.nextDeadline(), clock.now() + std::chrono::milliseconds(50));

    clock.advance(std::chrono::milliseconds(50));
    ASSERT_TRUE(waitForRuns(3));
    // A further 30 s from the 50 ms point also passes the late deadline.
    clock.advance(std::chrono::seconds(30));
    ASSERT_TRUE(waitForRuns(4));
    std::lock_guard lock(mutex);
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(std::vector(order.begin() + 2, order.end()), (std::vector<std::string>{"soon", "late"}));
}

// A zero limit becomes the shortest wait of 50 ms, and once the clock passes it the continuation
// gets an empty list. calls counts every delivery. waitForTagTasks lets the tagging finish, and
// calls staying at 1 shows its late tags are never delivered.
TEST(LocalMediaTaggerTagsTest, ASearchThatRunsOutGivesNothingAndTheLateListIsDropped) {
    test::ManualClock clock;
    LocalMediaTagger::TagDeadlines deadlines(clock);
    // Tagging a large picture takes far longer than the test takes to pass the limit.
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::blue);
    std::atomic<int> calls = 0;
    std::promise<std::vector<std::string>> delivered;
    auto result = delivered.get_future();
    LocalMediaTagger::startTagTask(
        [&](std::vector<std::string> tags) {
            if (++calls == 1)
                delivered.set_value(std::move(tags));
        },
        std::make_shared<LocalMediaTagger::TagResume>(), large, 0.0, std::nullopt, deadlines);
    ASSERT_TRUE(clock.waitForSleepers(1));
    EXPECT_EQ(clock.nextDeadline(), clock.now() + std::chrono::milliseconds(50)); // the shortest wait
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_TRUE(result.get().empty());
    LocalMediaTagger::waitForTagTasks();
    EXPECT_EQ(calls, 1);
}

// A TagResume passes only its first finish to the continuation, and the second list is ignored.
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

// Without a deadlines argument no manual clock is involved, so the white picture is tagged within
// a real 30 s limit. The 20 s wait keeps a stuck task from hanging the test.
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
