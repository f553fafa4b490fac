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

// What the prepared stills of one export may hold at once: a 4K still
// upscaled twice over is 133 MB before its files and more while it is made,
// so two per worker would pass three gigabytes.
constexpr double preparedStillBudget = 1024.0 * 1024 * 1024;

std::size_t encodedBytes(const PreparedImage& prepared) {
    return prepared.image ? static_cast<std::size_t>(prepared.image->bytes.size()) : 0;
}

} // namespace

std::size_t preparedStillsAhead(std::size_t largestStillBytes, std::size_t workers) {
    workers = std::max<std::size_t>(workers, 1);
    if (largestStillBytes == 0)
        return workers;
    const auto fitting =
        static_cast<std::size_t>(preparedStillBudget / static_cast<double>(largestStillBytes));
    return std::clamp<std::size_t>(fitting, 1, 2 * workers);
}

std::size_t stillWorkingBytes(int width, int height, bool upscaled) {
    if (width <= 0 || height <= 0)
        return 0;
    // The decoded picture and its crop, 4 bytes a pixel; an upscale adds the
    // picture at twice the size and a working copy of it.
    const std::size_t picture = 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return picture * (upscaled ? 10 : 2);
}

PreparedStills::PreparedStills(const PackExportRun& run, FrameGenerator& frames)
    : run_(run), sources_(run, frames), workerCount_(workerCount()),
      estimatedStillBytes_(stillWorkingBytes(run.project.sourceWidth, run.project.sourceHeight,
                                             run.options.stillUpscale != StillUpscale::original)),
      workers_(workerCount_) {}

PreparedStills::~PreparedStills() {
    ended_ = true;
}

bool PreparedStills::ended() const {
    return ended_ || run_.stop.stop_requested();
}

PreparedStill PreparedStills::take(std::size_t index) {
    // Only a bounded number of stills wait in memory ahead of the export.
    const std::size_t ahead =
        preparedStillsAhead(std::max(estimatedStillBytes_, largestStillBytes_.load()), workerCount_);
    const std::size_t end = std::min(run_.stills.size(), index + ahead);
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

    std::size_t bytes =
        static_cast<std::size_t>(still.picture.sizeInBytes()) + encodedBytes(prepared.stillFile);
    if (prepared.creative)
        bytes += encodedBytes(*prepared.creative);
    if (prepared.proof)
        bytes += encodedBytes(*prepared.proof);
    for (const PreparedImage& size : prepared.socialSizes)
        bytes += encodedBytes(size);
    for (std::size_t seen = largestStillBytes_.load(); bytes > seen;)
        if (largestStillBytes_.compare_exchange_weak(seen, bytes))
            break;

    if (!(run_.options.includePrint && run_.printStillIDs.contains(still.frame.id)))
        still.picture = QImage();
    return prepared;
}

} // namespace quillmark::MediaExporter
