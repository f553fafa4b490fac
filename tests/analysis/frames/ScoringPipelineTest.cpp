/*
 * Checks ScoringPipeline, which runs three steps for each window of grabbed pictures. choose runs
 * once per window in the order windows were added and may keep nothing; finish runs on tasks that
 * can overlap; take receives the finished stills in window order. A stop request ends the run with
 * Cancelled, and no task may still be running once the pipeline is destroyed.
 */
#include "analysis/frames/ScoringPipeline.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "platform/foundation/Cancelled.h"

namespace quillmark {
namespace {

// One 64 × 36 picture per window, with a colour that changes with the second so no two are alike,
// grabbed at the window's own time.
std::vector<GrabbedPicture> onePicture(double seconds) {
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(40 + static_cast<int>(seconds) * 10, 90, 120));
    return {GrabbedPicture{std::nullopt, picture, seconds}};
}

TEST(ScoringPipeline, StillsAreChosenAndTakenInWindowOrderHoweverLongTheyTakeToFinish) {
    std::vector<double> chosen;
    std::vector<double> taken;
    std::vector<double> previousOfEach;
    std::optional<double> previous;
    ScoringPipeline::Steps steps;
    steps.choose = [&](double requested, std::vector<ScoredGrab> measured) -> std::optional<ScoredGrab> {
        chosen.push_back(requested);
        EXPECT_EQ(measured.size(), 1u);
        previousOfEach.push_back(previous.value_or(-1));
        // Windows 2, 5, 8 and 11 keep nothing, so the still kept before window 3 is the one from
        // window 1.
        if (static_cast<int>(requested) % 3 == 2)
            return std::nullopt; // a window that keeps nothing
        previous = requested;
        return std::move(measured.front());
    };
    // The first still of each kept pair finishes only after the second one.
    std::mutex mutex;
    std::condition_variable finishedOne;
    std::set<double> finished;
    steps.finish = [&](const ScoredGrab& grab) {
        std::unique_lock lock(mutex);
        // A still at a multiple of 3 s waits up to 10 s for the next second's still to finish, so
        // the two finish out of order. This only works if at least two finish calls can be in
        // flight at once; otherwise the wait times out and the check fails.
        if (static_cast<int>(grab.seconds) % 3 == 0) {
            EXPECT_TRUE(finishedOne.wait_for(lock, std::chrono::seconds(10),
                                             [&] { return finished.count(grab.seconds + 1) > 0; }));
        }
        finished.insert(grab.seconds);
        finishedOne.notify_all();
        AnalyzedFrame frame;
        frame.frame.timestamp = grab.seconds;
        return frame;
    };
    steps.take = [&](AnalyzedFrame frame) { taken.push_back(frame.frame.timestamp); };

    // Nothing is skipped: this runs with a stop token that never fires.
    ScoringPipeline pipeline(std::move(steps), 3, {});
    for (int i = 0; i < 12; ++i)
        pipeline.add(i, onePicture(i));
    // flush returns only after every window has been chosen, finished and taken, so the vectors
    // can be read safely afterwards.
    pipeline.flush();

    EXPECT_EQ(chosen, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Window 1 finishes before window 0, yet 0 is taken first; the windows that kept nothing never
    // reach take.
    EXPECT_EQ(taken, (std::vector<double>{0, 1, 3, 4, 6, 7, 9, 10}));
    // Each window is chosen knowing the still kept before it.
    EXPECT_EQ(previousOfEach, (std::vector<double>{-1, 0, 1, 1, 3, 4, 4, 6, 7, 7, 9, 10}));
}

TEST(ScoringPipeline, AStopEndsTheRunAndNoTaskOutlivesIt) {
    std::stop_source stop;
    std::atomic<int> finishing{0};
    std::atomic<int> finished{0};
    {
        ScoringPipeline::Steps steps;
        steps.choose = [](double, std::vector<ScoredGrab> measured) -> std::optional<ScoredGrab> {
            return std::move(measured.front());
        };
        // The first finish at 3 s or later asks to stop; the 20 ms sleep keeps tasks running long
        // enough to overlap with the stop.
        steps.finish = [&](const ScoredGrab& grab) {
            finishing += 1;
            if (grab.seconds >= 3)
                stop.request_stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished += 1;
            return AnalyzedFrame{};
        };
        steps.take = [](AnalyzedFrame) {};
        // The inner block ends here, so the pipeline's destructor runs before the counts below are
        // read.
        ScoringPipeline pipeline(std::move(steps), 2, stop.get_token());
        EXPECT_THROW(
            {
                for (int i = 0; i < 40; ++i)
                    pipeline.add(i, onePicture(i));
                pipeline.flush();
            },
            Cancelled);
    }
    // The pipeline is gone: every task it started has ended.
    EXPECT_EQ(finishing.load(), finished.load());
    // Fewer than 40 tasks started, so the stop cut the run short instead of draining every window.
    EXPECT_LT(finishing.load(), 40);
}

} // namespace
} // namespace quillmark
