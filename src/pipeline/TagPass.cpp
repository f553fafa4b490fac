/*
 * Finds scene tags, face prints and named people for stills, and scene tags for clips, then merges
 * them into a project. collectAssetTags reads the lists it is given and writes only into an
 * AssetTagPass, stills first, so that clips can borrow tags just found for their nearest still.
 * mergeTagPass then fills only empty project fields and appends people without duplicates.
 * searchTagsWithin turns the tagger's callback into a blocking call that a stop can end.
 */
#include "pipeline/TagPass.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "analysis/frames/LocalMediaTagger.h"
#include "model/FrameMotionLists.h"
#include "model/PeopleAndTags.h"

namespace quillmark {

namespace {

constexpr double clipFrameTime = 0.2; // seconds into a clip file

template <class Item> void appendMissing(std::vector<Item>& list, const Item& item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

void collectStill(const CandidateFrame& frame, const std::vector<NamedPerson>& people,
                  LocalMediaTagger::TagDeadlines& deadlines, std::stop_token stop, AssetTagPass& pass) {
    std::vector<std::string> foundTags;
    std::vector<std::vector<std::uint8_t>> foundPrints;
    // The thumbnail is read only when tags or prints are missing; a still with both is only
    // matched against people.
    if (frame.tags.empty() || frame.facePrints.empty()) {
        if (const std::optional<QImage> picture = LocalMediaTagger::image(frame.thumbnailPath)) {
            if (frame.tags.empty())
                foundTags = searchTagsWithin(*picture, tagSearchLimit, deadlines, stop);
            // A stop during the tag search returns before face detection and before anything is
            // stored, so a stopped still adds nothing to the pass.
            if (stop.stop_requested())
                return;
            if (frame.facePrints.empty())
                for (auto& face : LocalMediaTagger::detectFaces(*picture))
                    foundPrints.push_back(std::move(face.printData));
        }
    }
    if (frame.tags.empty() && !foundTags.empty())
        pass.frameTags[frame.id] = foundTags;
    if (frame.facePrints.empty() && !foundPrints.empty())
        pass.framePrints[frame.id] = foundPrints;

    std::vector<Uuid> named;
    // Matches the still's own prints when it has any, else the ones just found. People already on
    // the still are left out, but two prints of one person can both be listed; the merge's
    // appendMissing folds them.
    for (const auto& print : frame.facePrints.empty() ? foundPrints : frame.facePrints) {
        const std::optional<Uuid> person = LocalMediaTagger::matchPeople(print, people);
        if (person &&
            std::find(frame.personIDs.begin(), frame.personIDs.end(), *person) == frame.personIDs.end())
            named.push_back(*person);
    }
    if (!named.empty())
        pass.framePeople[frame.id] = std::move(named);
}

// The clip's tags: those of its nearest still (found now, else its own);
// nothing while that still has a picture a later pass can tag; only without
// such a still, a frame of the clip's own file.
std::vector<std::string> clipTags(const MotionCandidate& motion, const std::vector<CandidateFrame>& frames,
                                  const AssetTagPass& pass, LocalMediaTagger::TagDeadlines& deadlines,
                                  std::stop_token stop) {
    if (const std::optional<CandidateFrame> nearest = nearestFrame(motion.start, frames)) {
        if (const auto found = pass.frameTags.find(nearest->id); found != pass.frameTags.end())
            return found->second;
        if (!nearest->tags.empty())
            return nearest->tags;
        // The nearest still has a thumbnail but no tags yet, so the clip waits for a later pass
        // instead of grabbing its own frame.
        if (!nearest->thumbnailPath.empty())
            return {};
    }
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be checked counts as missing.
    if (motion.filePath.empty() || !std::filesystem::exists(motion.filePath, error))
        return {};
    // Short clips are grabbed at half their duration: a 0.3 s clip at 0.15 s, a 2 s clip at 0.2 s.
    const double at = std::min(clipFrameTime, motion.duration / 2);
    const std::optional<QImage> picture = LocalMediaTagger::grabFrame(motion.filePath, at);
    if (!picture)
        return {};
    return searchTagsWithin(*picture, tagSearchLimit, deadlines, stop);
}

} // namespace

std::vector<std::string> searchTagsWithin(const QImage& picture, double limit,
                                          LocalMediaTagger::TagDeadlines& deadlines, std::stop_token stop) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable_any arrived;
        std::optional<std::vector<std::string>> tags;
    };
    // Shared ownership keeps the answer alive for the callback after this function has returned on
    // a stop.
    auto answer = std::make_shared<Answer>();
    LocalMediaTagger::startTagTask(
        [answer](std::vector<std::string> tags) {
            std::lock_guard lock(answer->mutex);
            answer->tags = std::move(tags);
            answer->arrived.notify_all();
        },
        std::make_shared<LocalMediaTagger::TagResume>(), picture, limit, std::nullopt, deadlines);
    std::unique_lock lock(answer->mutex);
    // The stop-token wait returns false when a stop arrives before any answer, which gives no
    // tags.
    if (!answer->arrived.wait(lock, stop, [&] { return answer->tags.has_value(); }))
        return {};
    return std::move(*answer->tags);
}

AssetTagPass collectAssetTags(const std::vector<CandidateFrame>& frames,
                              const std::vector<MotionCandidate>& motions,
                              const std::vector<NamedPerson>& people,
                              LocalMediaTagger::TagDeadlines& deadlines, std::stop_token stop) {
    AssetTagPass pass;
    for (const auto& frame : frames) {
        if (stop.stop_requested())
            break;
        collectStill(frame, people, deadlines, stop, pass);
    }
    for (const auto& motion : motions) {
        if (!motion.tags.empty())
            continue;
        if (stop.stop_requested())
            break;
        auto tags = clipTags(motion, frames, pass, deadlines, stop);
        if (!tags.empty())
            pass.motionTags[motion.id] = std::move(tags);
    }
    return pass;
}

void mergeTagPass(QuillmarkProject& project, const AssetTagPass& pass) {
    for (auto& frame : project.frames) {
        if (const auto tags = pass.frameTags.find(frame.id);
            frame.tags.empty() && tags != pass.frameTags.end() && !tags->second.empty())
            frame.tags = tags->second;
        if (const auto prints = pass.framePrints.find(frame.id);
            frame.facePrints.empty() && prints != pass.framePrints.end() && !prints->second.empty())
            frame.facePrints = prints->second;
        if (const auto people = pass.framePeople.find(frame.id); people != pass.framePeople.end())
            for (const Uuid& person : people->second)
                appendMissing(frame.personIDs, person);
    }
    for (auto& motion : project.motions) {
        if (const auto tags = pass.motionTags.find(motion.id);
            motion.tags.empty() && tags != pass.motionTags.end() && !tags->second.empty())
            motion.tags = tags->second;
    }
    // Runs after the stills' tags are merged, so clips can take tags found in this pass.
    project.motions = tagMotionsFromNearestFrames(project.motions, project.frames);
    project.socialVersions = fillMissingPosters(project.socialVersions, project.frames);
    // Runs after the stills' people are merged, so people named in this pass reach the clips. A
    // clip from 10 s lasting 5 s takes people from stills at 10 through 15 s, both ends included.
    for (auto& motion : project.motions) {
        for (const auto& frame : project.frames) {
            if (frame.timestamp >= motion.start && frame.timestamp <= motion.start + motion.duration)
                for (const Uuid& person : frame.personIDs)
                    appendMissing(motion.personIDs, person);
        }
    }
}

} // namespace quillmark
