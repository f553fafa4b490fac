/*
 * Grabs the still's frame from the master at its timestamp, encodes the still as JPEG, and hands
 * it to one of two redraw engines. Both engines' pictures are then stored the same way, in the
 * target's cache folder under the still's id.
 */
#include "app/actions/RescueRun.h"

#include "pipeline/MovieFrame.h"
#include "platform/system/grants/Bookmarks.h"
#include "stills/rescue/RescueImageEdit.h"
#include "stills/rescue/RescueLocalModel.h"
#include "stills/rescue/RescuedFile.h"

namespace quillmark {

std::filesystem::path runRescue(const RescueJob& job, std::stop_token stop) {
    const CandidateFrame& still = job.target.frame;
    const QImage picture =
        masterFrame(job.master, still.timestamp, stop, [&](const std::filesystem::path& url, double seconds) {
            return std::optional(frameImage(url, seconds, job.master.cacheFolder, stop));
        });
    // The JPEG is moved only on the image-edit branch, so on the local-model branch it is still
    // intact.
    std::vector<std::uint8_t> jpeg = Rescue::stillJPEG(picture, still);

    QImage redrawn;
    if (job.engine == RescueJob::Engine::imageEdit) {
        redrawn = Rescue::redrawWithImageEdit(std::move(jpeg), job.size, job.target.isWedding, job.key,
                                              job.session, stop);
    } else {
        // A grant that has gone stale is refused, as for every folder the
        // user picked.
        const std::filesystem::path modelFolder = resolveBookmark(job.modelBookmark, false);
        redrawn = Rescue::runLocalModel(job.target.cacheFolder, still.id, modelFolder, jpeg, stop);
    }
    // The picture is stored under the still's id in the target's cache folder, whichever engine
    // produced it.
    return Rescue::storeRescuedPicture(redrawn, job.target.cacheFolder, still.id);
}

} // namespace quillmark
