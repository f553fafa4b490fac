/*
 * Tests preparing a readable file for a master. PrepareGate shares one run per key among all its
 * callers, and stops or forgets a run as callers leave or fail. Cache keys are checked as text and
 * as hashes. readableURL returns the master itself or a proxy in the cache's Proxies folder.
 * Conversions are limited after two failures, and a cancelled conversion removes its partial
 * proxy. HeldOperation and stub Converters let each test decide when work finishes, fails or
 * stalls.
 */
#include "ingest/MasterPreparation.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "ingest/CacheKey.h"
#include "ingest/MasterOpenErrors.h"
#include "ingest/PictureConvertFailures.h"
#include "ingest/PrepareGate.h"
#include "log/StudioLog.h"
#include "platform/foundation/Cancelled.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::args;
using test::makeMedia;
using test::testPicture;

// An operation that holds until it is released or stopped, and tells when it started.
struct HeldOperation {
    // The mutex guards runs and released. changed is a condition_variable_any so that a wait can
    // also end on a stop_token.
    std::mutex mutex;
    std::condition_variable_any changed;
    // Counts the starts of every operation made by this object, across all callers of the gate.
    int runs = 0;
    bool released = false;

    // The closure captures this, so the HeldOperation must outlive any run the gate makes of it.
    PrepareGate::Operation operation(std::filesystem::path result) {
        return [this, result](std::stop_token stop, const PrepareGate::Progress& progress) {
            {
                std::unique_lock lock(mutex);
                ++runs;
                changed.notify_all();
            }
            // One report at 0.5 in the middle of the run lets tests count which callers received
            // the progress.
            progress(PreparationStage::encoding(), 0.5);
            std::unique_lock lock(mutex);
            // The wait returns false when stop is requested before release. The operation then
            // throws Cancelled, as stopped work does.
            if (!changed.wait(lock, stop, [this] { return released; }))
                throw Cancelled();
            return result;
        };
    }
    void waitForRuns(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return runs >= count; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// A starts the work, B joins the same key, and C joins and leaves. After release there is one run,
// both A and B get A's result, and A's progress callback fired once.
TEST(PrepareGate, RunsOneOperationPerKeyForEveryWaiterAndForgetsFailures) {
    PrepareGate gate;
    HeldOperation held;
    std::atomic<int> reportsA = 0;
    std::atomic<int> reportsB = 0;
    auto counting = [](std::atomic<int>& count) {
        return [&count](const PreparationStage&, double) { ++count; };
    };
    std::filesystem::path first, second;
    std::thread a([&] { first = gate.prepare("k", held.operation("/proxy.mp4"), counting(reportsA)); });
    // This wait ensures a's run has started before b calls, so b joins it and does not start its
    // own.
    held.waitForRuns(1);
    // b's own operation would return "/other.mp4", but it is never run. b receives a's result
    // instead.
    std::thread b([&] { second = gate.prepare("k", held.operation("/other.mp4"), counting(reportsB)); });
    // A waiter that gives up while others still wait does not stop the work.
    std::stop_source stop;
    std::thread c(
        [&] { EXPECT_THROW(gate.prepare("k", held.operation("/c.mp4"), {}, stop.get_token()), Cancelled); });
    stop.request_stop();
    c.join();
    held.release();
    a.join();
    b.join();
    // One run proves that neither b nor c started its own operation.
    EXPECT_EQ(held.runs, 1);
    EXPECT_EQ(first, "/proxy.mp4");
    EXPECT_EQ(second, "/proxy.mp4");
    EXPECT_EQ(reportsA, 1);
    // A finished result stays under its key: this call returns "/proxy.mp4" without running the
    // throwing operation.
    EXPECT_EQ(gate.prepare("k",
                           [](std::stop_token, const PrepareGate::Progress&) -> std::filesystem::path {
                               throw std::runtime_error("not again");
                           }),
              "/proxy.mp4");

    // Failures are not kept. The second call for "f" runs the operation again, so failures reaches
    // 2.
    int failures = 0;
    auto failing = [&](std::stop_token, const PrepareGate::Progress&) -> std::filesystem::path {
        ++failures;
        throw std::runtime_error("broken");
    };
    EXPECT_THROW(gate.prepare("f", failing), std::runtime_error);
    EXPECT_THROW(gate.prepare("f", failing), std::runtime_error);
    EXPECT_EQ(failures, 2);
}

TEST(PrepareGate, StopsTheWorkWhenTheLastWaiterLeavesAndStartsAfreshAfterIt) {
    PrepareGate gate;
    HeldOperation stopped;
    std::stop_source stop;
    std::thread only([&] {
        EXPECT_THROW(gate.prepare("k", stopped.operation("/stale.mp4"), {}, stop.get_token()), Cancelled);
    });
    stopped.waitForRuns(1);
    stop.request_stop();
    only.join();
    // The next caller of the key waits for the stopping run to end, then runs its own.
    HeldOperation next;
    // Releasing before the run starts makes this operation return at once.
    next.release();
    // Getting "/fresh.mp4" and not "/stale.mp4" shows that the stopped run left no result behind.
    EXPECT_EQ(gate.prepare("k", next.operation("/fresh.mp4")), "/fresh.mp4");
    EXPECT_EQ(stopped.runs, 1);
    EXPECT_EQ(next.runs, 1);

    // Stopping the gate ends the waits with the work's own Cancelled.
    HeldOperation held;
    // This waiter has no stop token of its own, so only stopAll can end its wait.
    std::thread waiter([&] { EXPECT_THROW(gate.prepare("s", held.operation("/s.mp4")), Cancelled); });
    held.waitForRuns(1);
    gate.stopAll();
    waiter.join();
}

// cacheKeyText joins path, size and modification time with '|'. The time keeps its fraction (.25)
// and always shows at least one decimal, negative times included.
TEST(CacheKey, HashesPathSizeAndTimeOfTheFileState) {
    EXPECT_EQ(MasterOpen::cacheKeyText("/m/a.mkv", 1024, 1700000000.0), "/m/a.mkv|1024|1700000000.0");
    EXPECT_EQ(MasterOpen::cacheKeyText("/m/a.mkv", 0, 1700000000.25), "/m/a.mkv|0|1700000000.25");
    EXPECT_EQ(MasterOpen::cacheKeyText("/m/a.mkv", 0, -62135596800.0), "/m/a.mkv|0|-62135596800.0");

    test::TempDir dir;
    const auto file = test::writeTextFile(dir.path() / "a.mkv", "some bytes");
    const std::string key = MasterOpen::cacheKey(file);
    // The hashed key is 24 lower-case hexadecimal digits.
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{24}")));
    EXPECT_EQ(MasterOpen::cacheKey(dir.path() / "." / "a.mkv"), key); // standardized path
    // Moving the modification time by 3 s is enough to change the key.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(3));
    EXPECT_NE(MasterOpen::cacheKey(file), key);
    // A missing file makes cacheKey throw the filesystem's own error.
    EXPECT_THROW(MasterOpen::cacheKey(dir.path() / "missing.mkv"), std::filesystem::filesystem_error);
    // audioProxyURL trims spaces and the newline around the path, and names the file
    // "<cacheKey>-audio.mp4" under cache/Proxies. A path of only blanks gives nullopt.
    EXPECT_EQ(MasterOpen::audioProxyURL("  " + file.string() + "\n", "/cache"),
              std::filesystem::path("/cache/Proxies") / (MasterOpen::cacheKey(file) + "-audio.mp4"));
    EXPECT_EQ(MasterOpen::audioProxyURL(" ", "/cache"), std::nullopt);
}

// The fixture collects every progress report. The mutex is there because reports may arrive from
// other threads.
class MasterPreparation : public test::TempHomeTest {
  protected:
    struct Report {
        PreparationStage stage;
        double fraction;
    };
    std::vector<Report> reports;
    // Reads of reports in the tests happen after readableURL has returned, so they take no lock.
    MasterOpen::StageProgress progress() {
        return [this](const PreparationStage& stage, double fraction) {
            std::lock_guard guard(mutex);
            reports.push_back({stage, fraction});
        };
    }
    std::mutex mutex;
};

TEST_F(MasterPreparation, GivesEachKindOfMasterAReadableFile) {
    QM_REQUIRE_FFMPEG();
    const auto dir = temp.home() / "Movies";
    const auto cache = temp.home() / "Cache";
    const std::vector<std::string> h264{"-c:v", "libx264", "-pix_fmt", "yuv420p"};
    struct Case {
        std::filesystem::path master;
        std::string proxySuffix; // empty: the master itself
        PreparationStage firstStage;
    };
    std::filesystem::create_directories(dir);
    // A plain H.264 and AAC MP4 is returned as itself with no reports. H.264 in Matroska is copied
    // to "-copy.mp4", and VP9 in webm is encoded to "-encode.mp4".
    const Case cases[] = {
        {makeMedia(dir, "plain.mp4", args({testPicture(1), test::testTone(1), h264, {"-c:a", "aac"}})),
         "",
         {}},
        {makeMedia(dir, "h264.mkv", args({testPicture(1), h264})), "-copy.mp4", PreparationStage::copying()},
        {makeMedia(dir, "vp9.webm", args({testPicture(1), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p"}})),
         "-encode.mp4", PreparationStage::encoding()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master.filename().string());
        reports.clear();
        const auto readable = MasterOpen::readableURL(c.master, cache, progress());
        if (c.proxySuffix.empty()) {
            EXPECT_EQ(readable, c.master);
            EXPECT_TRUE(reports.empty());
            continue;
        }
        // A proxy's path is cache/Proxies/<cacheKey of the master><suffix>. Its first report is
        // the expected stage at fraction 0.
        EXPECT_EQ(readable, cache / "Proxies" / (MasterOpen::cacheKey(c.master) + c.proxySuffix));
        EXPECT_TRUE(std::filesystem::exists(readable));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front().stage, c.firstStage);
        EXPECT_EQ(reports.front().fraction, 0.0);
        // Later calls in this process get the same file at once.
        reports.clear();
        EXPECT_EQ(MasterOpen::readableURL(c.master, cache, progress()), readable);
        EXPECT_TRUE(reports.empty());
    }

    // Sound the players do not take and the repair cannot mend: reported, master kept.
    const auto ac3 =
        makeMedia(dir, "ac3.mp4", args({testPicture(1), test::testTone(1), h264, {"-c:a", "ac3"}}));
    reports.clear();
    // AC3 sound: with no cache folder given, the master is returned and a single audioUnplayable
    // report at 1.0 is made.
    EXPECT_EQ(MasterOpen::readableURL(ac3, std::nullopt, progress()), ac3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().stage.stage, PreparationStage::Case::audioUnplayable);
    EXPECT_EQ(reports.front().fraction, 1.0);

    // A file nothing can read fails with the "container" step.
    const auto text = test::writeTextFile(dir / "notes.mov", "not a movie");
    try {
        MasterOpen::readableURL(text, cache);
        FAIL();
    } catch (const StudioLog::Failure& failure) {
        EXPECT_EQ(failure.step, "container");
    }
    // A missing master throws a filesystem_error and not a StudioLog::Failure.
    EXPECT_THROW(MasterOpen::readableURL(dir / "missing.mkv", cache), std::filesystem::filesystem_error);
}

// Each remux writes part of a proxy and throws. The first call surfaces a Failure at step "remux"
// with the converter's message. The second call runs remux again and, on this second failure,
// throws PictureConvertLimit. The third throws the limit without running remux.
TEST_F(MasterPreparation, StopsConvertingAPictureAfterTwoFailures) {
    QM_REQUIRE_FFMPEG();
    const auto master = makeMedia(temp.home(), "h264.mkv", args({testPicture(0.4), {"-c:v", "libx264"}}));
    int runs = 0;
    MasterOpen::Converters converters;
    converters.remux = [&](const std::filesystem::path&, const std::filesystem::path& proxy,
                           const std::function<void(double)>&, std::stop_token) {
        ++runs;
        test::writeTextFile(proxy, "half a proxy");
        throw std::runtime_error("The disk went away.");
    };
    try {
        MasterOpen::readableURL(master, std::nullopt, {}, converters);
        FAIL();
    } catch (const StudioLog::Failure& failure) {
        EXPECT_EQ(failure.step, "remux");
        EXPECT_EQ(failure.message, "The disk went away.");
    }
    // With no cache folder, proxies go to the user's cache home under Quillmark/Proxies. "copy"
    // selects the copy proxy's name.
    const auto proxy = MasterOpen::proxyURL(master, std::nullopt, "copy");
    EXPECT_EQ(proxy.parent_path(), temp.cacheHome() / "Quillmark" / "Proxies");
    EXPECT_FALSE(std::filesystem::exists(proxy)); // no failed proxy is left behind
    EXPECT_THROW(MasterOpen::readableURL(master, std::nullopt, {}, converters), PictureConvertLimit);
    EXPECT_THROW(MasterOpen::readableURL(master, std::nullopt, {}, converters), PictureConvertLimit);
    EXPECT_EQ(runs, 2); // the third call converts nothing
}

// The caller's stop reaches the conversion itself: a converter that writes
// part of a proxy and then holds until it is told to stop ends the
// preparation with Cancelled, leaves no proxy and counts as no failure.
TEST_F(MasterPreparation, ACancelledConversionStopsAndLeavesNoProxy) {
    QM_REQUIRE_FFMPEG();
    const auto master = makeMedia(temp.home(), "stop.mkv", args({testPicture(0.4), {"-c:v", "libx264"}}));
    struct Case {
        std::string name;
        bool throwsCancelled; // else the stopped read fails in its own way
    };
    // In the first row the converter throws Cancelled after the stop. In the second it throws a
    // runtime_error instead. Both rows expect the caller to see Cancelled, because the caller's
    // stop was requested.
    for (const Case& c : {Case{"cancelled", true}, Case{"read cut short", false}}) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        std::condition_variable_any changed;
        bool writing = false;
        MasterOpen::Converters converters;
        converters.remux = [&](const std::filesystem::path&, const std::filesystem::path& proxy,
                               const std::function<void(double)>&, std::stop_token stop) {
            // The partial proxy exists before the stop can arrive, so its removal is what gets
            // checked.
            test::writeTextFile(proxy, "half a proxy");
            std::unique_lock lock(mutex);
            writing = true;
            changed.notify_all();
            // The predicate is never true, so only the caller's stop token ends this wait.
            changed.wait(lock, stop, [] { return false; });
            if (c.throwsCancelled)
                throw Cancelled();
            throw std::runtime_error("Immediate exit requested.");
        };
        std::stop_source stop;
        std::thread caller([&] {
            EXPECT_THROW(MasterOpen::readableURL(master, std::nullopt, {}, converters, stop.get_token()),
                         Cancelled);
        });
        {
            std::unique_lock lock(mutex);
            // Stop is requested only once the converter has written and is waiting, so it lands
            // mid-conversion.
            changed.wait(lock, [&] { return writing; });
        }
        stop.request_stop();
        caller.join();
        // The next call waits for the stopped run to end; by then its partial
        // proxy is gone.
        std::optional<bool> leftOver;
        // The second remux only records whether the stopped run's proxy still exists, then ends
        // with Cancelled.
        converters.remux = [&](const std::filesystem::path&, const std::filesystem::path& proxy,
                               const std::function<void(double)>&, std::stop_token) {
            leftOver = std::filesystem::exists(proxy);
            throw Cancelled();
        };
        EXPECT_THROW(MasterOpen::readableURL(master, std::nullopt, {}, converters), Cancelled);
        EXPECT_EQ(leftOver, std::optional<bool>(false));
        // Neither stopped run, including the one whose converter threw a runtime_error, is counted
        // toward this master's conversion failures.
        EXPECT_EQ(PictureConvertFailures::priorCount(MasterOpen::cacheKey(master), master), 0);
    }
}

} // namespace
} // namespace quillmark
