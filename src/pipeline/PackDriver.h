#pragma once

// The pack job driver: the job task's body opens the master and song and runs
// the stages strictly one after another, each picking the next by the
// dispatch rule. It runs on the job's worker; the stages themselves wait for
// their own tasks and reach the model through hops of their own.

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "pipeline/PackDispatch.h"
#include "pipeline/PackJobContext.h"

namespace quillmark {

// The working values of one run beside its context: the files it reads, the
// identity of its audio (fixed after the picture stage) and the vocal stem the
// stems stage found or made for the lyrics stage.
struct PackRun {
    PackJobContext context;
    std::optional<std::filesystem::path> master; // none for a song-only project
    std::filesystem::path audio;                 // the song, else the master
    std::string audioKey;
    std::optional<std::filesystem::path> vocalStem;
};

// The stages a driver runs. Each returns when the job may go on (also after a
// skip or a failure the job survives) and throws Cancelled when the job was
// stopped, or the error that ends the job.
class PackStages {
  public:
    virtual ~PackStages() = default;
    virtual void picture(PackRun& run, std::stop_token stop) = 0;
    virtual void stems(PackRun& run, std::stop_token stop) = 0;
    virtual void lyrics(PackRun& run, std::stop_token stop) = 0;
    virtual void clips(PackRun& run, std::stop_token stop) = 0;
    virtual void finish(PackRun& run, std::stop_token stop) = 0;
    // Told before each stage starts and once the job has finished (as
    // `finish`, with `ended` true); a timing program listens here.
    virtual void boundary(PackStage /*stage*/, bool /*ended*/) {}
};

// Runs the stages of one job over the opened files: the picture stage when
// the start decided to score and there is a master, then by the dispatch
// rule, with a stop check before the finish. Throws Cancelled after a stop.
void performPack(PackRun& run, PackStages& stages, std::stop_token stop);

// The job task's body: holds the master and song open (see MediaAccess) while
// performPack runs. Throws the grant error without either grant, Cancelled
// after a stop, or the error that ended a stage.
void runPackJob(const PackJobContext& context, PackStages& stages, std::stop_token stop);

} // namespace quillmark
