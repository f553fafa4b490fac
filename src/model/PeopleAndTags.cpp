/*
 * Moves people and tags between stills, motion clips and 9:16 versions, and picks the picture
 * shown for a version. Lookups by time go through nearestFrame, and a version's time is its first
 * cut's source start or else its range start. Each function returns new values instead of changing
 * its arguments; only posterImagePath touches the disk, to test whether a poster file exists.
 */
#include "model/PeopleAndTags.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/FrameMotionLists.h"

namespace quillmark {

namespace {

// Linear search of the record's personIDs; it serves any type with such a field, which lets stills
// and motions share it.
template <class Record> bool listsPerson(const Record& record, const Uuid& personID) {
    return std::find(record.personIDs.begin(), record.personIDs.end(), personID) != record.personIDs.end();
}

// Where a version starts in the master: its first cut, else its range.
double anchorTime(const SocialVersion& version) {
    // E.g. cuts whose first starts at 42.5 give 42.5 even when rangeStart is 40.
    return version.cuts.empty() ? version.rangeStart : version.cuts.front().sourceStart;
}

} // namespace

bool hasPerson(const CandidateFrame& frame, const Uuid& personID) {
    return listsPerson(frame, personID);
}

bool hasPerson(const MotionCandidate& motion, const Uuid& personID) {
    return listsPerson(motion, personID);
}

bool matchesPerson(const CandidateFrame& frame, const std::optional<Uuid>& personID) {
    return !personID || hasPerson(frame, *personID);
}

std::optional<CandidateFrame> matchingPerson(const CandidateFrame& frame, const std::optional<Uuid>& personID,
                                             const std::optional<std::vector<std::uint8_t>>& print,
                                             const FacePrintComparison& samePerson) {
    // A listed person wins before any print comparison; prints are tried only when both a print
    // and a comparison are given.
    if (personID && hasPerson(frame, *personID))
        return frame;
    if (print && samePerson)
        for (const auto& candidate : frame.facePrints)
            if (samePerson(*print, candidate))
                return frame;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> facePrint(const CandidateFrame& frame,
                                                   const std::vector<NamedPerson>& people) {
    // E.g. a still without face prints that lists B then A, with people ordered A then B, takes
    // A's print, since the loop follows the people list.
    if (!frame.facePrints.empty())
        return frame.facePrints.front();
    for (const auto& person : people)
        if (hasPerson(frame, person.id))
            return person.printData;
    return std::nullopt;
}

MotionCandidate taggingPerson(const MotionCandidate& motion, const std::vector<CandidateFrame>& frames,
                              const Uuid& personID) {
    // A clip starting at 10 and lasting 3 seconds takes stills stamped 10 through 13, both ends
    // included.
    const double end = motion.start + motion.duration;
    for (const auto& frame : frames)
        if (hasPerson(frame, personID) && frame.timestamp >= motion.start && frame.timestamp <= end)
            return addingPerson(motion, personID);
    return motion;
}

std::vector<MotionCandidate> tagMotionsFromNearestFrames(const std::vector<MotionCandidate>& motions,
                                                         const std::vector<CandidateFrame>& frames) {
    std::vector<MotionCandidate> tagged = motions;
    for (auto& motion : tagged) {
        // Existing tags are never overwritten; a motion whose nearest still is untagged, or with
        // no stills at all, stays untagged.
        if (!motion.tags.empty())
            continue;
        const auto nearest = nearestFrame(motion.start, frames);
        if (nearest && !nearest->tags.empty())
            motion.tags = nearest->tags;
    }
    return tagged;
}

std::vector<std::string> inheritedTags(const SocialVersion& version,
                                       const std::vector<CandidateFrame>& frames) {
    if (!version.posterPath.empty()) {
        // The poster still must share the thumbnail path and carry tags; a tagless poster still
        // falls through to the nearest still.
        const auto poster = std::find_if(frames.begin(), frames.end(), [&](const CandidateFrame& frame) {
            return frame.thumbnailPath == version.posterPath && !frame.tags.empty();
        });
        if (poster != frames.end())
            return poster->tags;
    }
    const auto nearest = nearestFrame(anchorTime(version), frames);
    return nearest ? nearest->tags : std::vector<std::string>{};
}

std::vector<SocialVersion> fillMissingPosters(const std::vector<SocialVersion>& versions,
                                              const std::vector<CandidateFrame>& frames) {
    std::vector<SocialVersion> filled = versions;
    for (auto& version : filled) {
        // Only versions without tags are filled, and empty inherited tags leave them as they were.
        if (!version.tags.empty())
            continue;
        auto tags = inheritedTags(version, frames);
        if (!tags.empty())
            version.tags = std::move(tags);
    }
    return filled;
}

std::string posterImagePath(const SocialVersion& version, const std::vector<CandidateFrame>& frames) {
    if (!version.posterPath.empty()) {
        // The error_code overload keeps a failed existence check from throwing; the poster then
        // counts as missing and the nearest still's thumbnail is used.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(version.posterPath), error))
            return version.posterPath;
    }
    const auto nearest = nearestFrame(anchorTime(version), frames);
    return nearest ? nearest->thumbnailPath : std::string();
}

} // namespace quillmark
