#pragma once

// The still scoring of a run as a pipeline. Windows are decoded in order by
// the caller; their pictures are measured on the analysis pool; the best of
// each window is chosen in window order on the caller's thread (it is scored
// against the still chosen before it); the chosen stills are finished on the
// pool (thumbnail, full-resolution copy, tags) and handed back to the caller
// in the same order. At most `depth` windows wait at each stage, so memory
// stays bounded however long the master.

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <stop_token>
#include <vector>

#include "analysis/AnalysisWorkers.h"
#include "analysis/frames/DuplicateGroups.h"
#include "analysis/frames/MediaAnalyzer.h"

namespace quillmark {

class ScoringPipeline {
  public:
    struct Steps {
        // The still kept of one window, given its measured pictures; called
        // on the caller's thread in window order with the window's time.
        std::function<std::optional<ScoredGrab>(double requested, std::vector<ScoredGrab> measured)> choose;
        // The finished still of a chosen picture; runs on the pool.
        std::function<AnalyzedFrame(const ScoredGrab& chosen)> finish;
        // A finished still, on the caller's thread in window order.
        std::function<void(AnalyzedFrame finished)> take;
    };

    ScoringPipeline(Steps steps, std::size_t depth, std::stop_token stop);
    ~ScoringPipeline();
    ScoringPipeline(const ScoringPipeline&) = delete;
    ScoringPipeline& operator=(const ScoringPipeline&) = delete;

    // Starts measuring the pictures of the window around `requested`; may
    // choose and take earlier windows. Throws what a step threw, Cancelled
    // once the stop is requested.
    void add(double requested, std::vector<GrabbedPicture> pictures);
    // Chooses and takes every window added so far.
    void flush();

    // Windows waiting at one stage for a picture of `width` × `height`
    // pixels: the pool's width, fewer for very large pictures.
    static std::size_t depthFor(int width, int height);

  private:
    struct Window {
        double requested = 0;
        std::vector<std::future<std::optional<ScoredGrab>>> measured;
    };

    void chooseFront();
    void takeFront();
    void takeReady();

    Steps steps_;
    std::size_t depth_;
    std::stop_token stop_;
    std::deque<Window> measuring_;
    std::deque<std::future<AnalyzedFrame>> finishing_;
    AnalysisTasks tasks_; // last: its tasks are waited for before the rest goes
};

} // namespace quillmark
