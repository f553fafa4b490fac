#include "export/pack/PackStillPreparation.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "model/StillUpscale.h"

namespace quillmark::MediaExporter {

namespace {

// Every core: the decoder's own threads wait on its turn far more than they compute.
std::size_t workerCount() {
    return std::max<std::size_t>(std::thread::hardware_concurrency(), 2);
}

} // namespace

PreparedStills::PreparedStills(const PackExportRun& run, FrameGenerator& frames)
    : run_(run), sources_(run, frames), lookahead_(2 * workerCount()), workers_(workerCount()) {}

PreparedStills::~PreparedStills() {
    ended_ = true;
}

bool PreparedStills::ended() const {
    return ended_ || run_.stop.stop_requested();
}

PreparedStill PreparedStills::take(std::size_t index) {
    // Only a bounded number of stills wait in memory ahead of the export.
    const std::size_t end = std::min(run_.stills.size(), index + lookahead_);
    for (; submitted_ < end; ++submitted_)
        workers_.submit([this, next = submitted_] { return prepare(next); });
    return workers_.takeNext();
}

PreparedStill PreparedStills::prepare(std::size_t index) {
    PreparedStill prepared;
    PackStill& still = prepared.still;
    still.frame = run_.stills[index];
    still.index = index;
    if (ended()) {
        sources_.pass(index);
        prepared.abandoned = true;
        return prepared;
    }
    std::optional<StillSource> source = sources_.find(index);
    if (!source)
        return prepared;
    prepared.found = true;
    still.picture = std::move(source->picture);
    still.sourceTime = source->sourceTime;
    still.savedPicture = source->savedPicture;
    still.rescuedPicture = source->rescuedPicture;
    still.masterFrameFailed = source->masterFrameFailed;

    // Each step below starts only while the export goes on.
    const auto stopped = [&] {
        prepared.abandoned = ended();
        return prepared.abandoned;
    };
    if (!still.rescuedPicture) {
        if (stopped())
            return prepared;
        // A cancellation the upscaler notices counts as its failure; the
        // export stops at its next check.
        try {
            auto [upscaled, engine] =
                run_.entry.upscaledStill(still.picture, still.frame, false, run_.options, run_.stop);
            still.picture = std::move(upscaled);
            still.appliedUpscale = engine;
        } catch (const std::exception& error) {
            prepared.upscaleFailure = error.what();
            still.picture = QImage();
            return prepared;
        }
    }

    if (stopped())
        return prepared;
    prepared.stillFile = prepareImage([&] { return stillFileImage(run_, still); });
    if (!prepared.stillFile.image)
        return prepared; // the still's other units follow a written still file only

    if (stopped())
        return prepared;
    try {
        if (std::optional<EncodedImage> creative = creativeVersionImage(run_, still))
            prepared.creative = PreparedImage{std::move(creative), nullptr};
    } catch (...) {
        prepared.creative = PreparedImage{std::nullopt, std::current_exception()};
    }
    if (run_.options.includeProofs) {
        if (stopped())
            return prepared;
        prepared.proof = prepareImage([&] { return proofImage(run_, still); });
    }
    for (SocialFormat format : run_.stillSocialFormats) {
        if (stopped())
            return prepared;
        prepared.socialSizes.push_back(prepareImage([&] { return socialSizeImage(run_, still, format); }));
    }

    if (!(run_.options.includePrint && run_.printStillIDs.contains(still.frame.id)))
        still.picture = QImage();
    return prepared;
}

} // namespace quillmark::MediaExporter
