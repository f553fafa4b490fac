/*
 * Runs one pack job. runPackJob holds both files open via withMediaAccess and builds a PackRun.
 * performPack calls the picture stage first when wanted, then the stages in dispatch order,
 * checking for a stop and telling boundary before each one.
 */
#include "pipeline/PackDriver.h"

#include "model/FileNames.h"
#include "pipeline/MediaAccess.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace {

void checkStopped(std::stop_token stop) {
    if (stop.stop_requested())
        throw Cancelled();
}

} // namespace

void performPack(PackRun& run, PackStages& stages, std::stop_token stop) {
    const PackJob& job = run.context.job;
    const bool scorePicture = run.context.scorePicture;
    if (scorePicture && run.master) {
        checkStopped(stop);
        stages.boundary(PackStage::picture, false);
        stages.picture(run, stop);
    }
    // Set after the picture stage, so every later stage reads this run's audio identity and starts
    // without a vocal stem.
    run.audioKey = fileIdentityKey(run.audio);
    run.vocalStem.reset();

    // The loop ends only through the finish case's return or a throw; the dispatch rule always
    // reaches finish after at most three steps.
    for (PackStage stage = nextPackStage(PackStage::picture, job, scorePicture);;
         stage = nextPackStage(stage, job, scorePicture)) {
        checkStopped(stop);
        stages.boundary(stage, false);
        switch (stage) {
        case PackStage::picture:
            break; // only ever first, above
        case PackStage::stems:
            stages.stems(run, stop);
            break;
        case PackStage::lyrics:
            stages.lyrics(run, stop);
            break;
        case PackStage::clips:
            stages.clips(run, stop);
            break;
        case PackStage::finish:
            stages.finish(run, stop);
            // Finish is reported twice to boundary: before it starts, and here with ended true
            // once it has run.
            stages.boundary(PackStage::finish, true);
            return;
        }
    }
}

void runPackJob(const PackJobContext& context, PackStages& stages, std::stop_token stop) {
    withMediaAccess(
        context.masterGrant, context.songGrant,
        [&](const std::optional<std::filesystem::path>& master, const std::filesystem::path& audio) {
            PackRun run{context, master, audio, {}, std::nullopt};
            performPack(run, stages, stop);
        });
}

} // namespace quillmark
