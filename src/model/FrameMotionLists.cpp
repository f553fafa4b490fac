/*
 * Keeps a project's candidate still and motion lists: it merges new analysis into what the user
 * already has, tags people, and picks what an export uses. The merges skip an incoming record
 * whose time clashes with one already placed, so whatever is placed first wins. Each merge then
 * re-sorts, fresh records first and then by time. mergeNewFrames and mergeMotions clear isFresh on
 * what was there and set it on what they add. The export pickers fall back to the whole list only
 * when project.hasNoSelection() holds.
 */
#include "model/FrameMotionLists.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace quillmark {

// NaN sorts after every number and ties with another NaN. This keeps the comparison a strict weak
// ordering for the stable sorts that use it.
bool earlierTime(double a, double b) {
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

namespace {

bool framesClash(const CandidateFrame& a, const CandidateFrame& b) {
    return std::abs(a.timestamp - b.timestamp) < frameClashSeconds;
}

bool motionsClash(const MotionCandidate& a, const MotionCandidate& b) {
    return std::abs(a.start - b.start) < motionClashSeconds;
}

// True when a record of `list` with another id clashes in time with `frame`.
bool clashesWithOther(const std::vector<CandidateFrame>& list, const CandidateFrame& frame) {
    return std::any_of(list.begin(), list.end(), [&](const CandidateFrame& other) {
        return other.id != frame.id && framesClash(other, frame);
    });
}

void sortMotions(std::vector<MotionCandidate>& motions) {
    std::stable_sort(motions.begin(), motions.end(), [](const MotionCandidate& a, const MotionCandidate& b) {
        // Fresh records come before older ones. Within each group, earlier starts come first and a
        // NaN start comes last.
        if (a.isFresh != b.isFresh)
            return a.isFresh;
        return earlierTime(a.start, b.start);
    });
}

template <class Record> bool listsPerson(const Record& record, const Uuid& personID) {
    return std::find(record.personIDs.begin(), record.personIDs.end(), personID) != record.personIDs.end();
}

template <class Record> Record withPerson(const Record& record, const std::optional<Uuid>& personID) {
    // Returns the record unchanged when there is no person or the person is already listed, so an
    // id is never added twice.
    if (!personID || listsPerson(record, *personID))
        return record;
    Record copy = record;
    copy.personIDs.push_back(*personID);
    return copy;
}

std::vector<CandidateFrame> sortedByTime(std::vector<CandidateFrame> frames) {
    std::stable_sort(frames.begin(), frames.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        return earlierTime(a.timestamp, b.timestamp);
    });
    return frames;
}

std::vector<CandidateFrame> sortedByScore(std::vector<CandidateFrame> frames) {
    std::stable_sort(frames.begin(), frames.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        // Highest overall score first. The sort is stable, so equal scores keep their input order.
        return a.scores.overall() > b.scores.overall();
    });
    return frames;
}

} // namespace

void sortFrames(std::vector<CandidateFrame>& frames) {
    std::stable_sort(frames.begin(), frames.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        if (a.isFresh != b.isFresh)
            return a.isFresh;
        return earlierTime(a.timestamp, b.timestamp);
    });
}

std::optional<CandidateFrame> nearestFrame(double time, const std::vector<CandidateFrame>& frames) {
    const CandidateFrame* nearest = nullptr;
    double nearestDistance = 0;
    for (const auto& frame : frames) {
        const double distance = std::abs(frame.timestamp - time);
        // Strict less-than keeps the first of equally near frames. At time 5, with frames at 4 and
        // 6, the one at 4 wins when it is listed first.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &frame;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
        return std::nullopt;
    return *nearest;
}

std::vector<CandidateFrame> mergeFrames(const std::vector<CandidateFrame>& existing,
                                        const std::vector<CandidateFrame>& analyzed,
                                        const std::vector<CandidateFrame>& previous) {
    std::unordered_set<Uuid> previousIDs;
    for (const auto& frame : previous)
        previousIDs.insert(frame.id);
    // The user's latest version of each frame; a later duplicate wins.
    std::unordered_map<Uuid, const CandidateFrame*> byID;
    for (const auto& frame : existing)
        byID[frame.id] = &frame;

    std::vector<CandidateFrame> result;
    std::unordered_set<Uuid> seen;

    // Everything the run carried over stays, whatever the analysis says.
    for (const auto& frame : previous) {
        const auto current = byID.find(frame.id);
        // When the user's copy of a carried-over frame exists, it replaces the carried-over
        // version, so the user's current edits win.
        CandidateFrame kept = current != byID.end() ? *current->second : frame;
        kept.isFresh = false;
        seen.insert(kept.id);
        result.push_back(std::move(kept));
    }

    for (const auto& analysed : analyzed) {
        // Carried-over frames were placed first, so an analysed frame near one of them is the one
        // dropped.
        if (seen.contains(analysed.id) || clashesWithOther(result, analysed))
            continue;
        CandidateFrame merged = analysed;
        // A frame the user already has keeps the fields of the new analysis. It takes back the
        // user's selection, crop, tags, people and rescue state.
        if (const auto old = byID.find(analysed.id); old != byID.end()) {
            const CandidateFrame& user = *old->second;
            merged.isSelected = user.isSelected;
            merged.cropMode = user.cropMode;
            merged.manualCrops = user.manualCrops;
            merged.tags = user.tags;
            merged.personIDs = user.personIDs;
            merged.rescuedPath = user.rescuedPath;
            merged.rescueAccepted = user.rescueAccepted;
            // A hero that the user has not kept loses its hero mark.
            if (!user.isSelected)
                merged.isHero = false;
        }
        merged.isFresh = !previousIDs.contains(merged.id);
        seen.insert(merged.id);
        result.push_back(std::move(merged));
    }

    // Kept stills survive a batch that no longer holds them.
    for (const auto& frame : existing) {
        // Only kept frames are revived here. An unkept frame missing from both the carry-over and
        // the new analysis is dropped.
        if (!frame.isSelected || seen.contains(frame.id) || clashesWithOther(result, frame))
            continue;
        CandidateFrame kept = frame;
        kept.isFresh = !previousIDs.contains(kept.id);
        seen.insert(kept.id);
        result.push_back(std::move(kept));
    }

    sortFrames(result);
    return result;
}

std::vector<CandidateFrame> mergeNewFrames(const std::vector<CandidateFrame>& current,
                                           const std::vector<CandidateFrame>& newFrames) {
    std::vector<CandidateFrame> result = current;
    for (auto& frame : result)
        frame.isFresh = false;
    for (const auto& frame : newFrames) {
        // The clash check runs against the growing result, so of two new frames close in time only
        // the first stays. Ids are not compared here.
        const bool clashes = std::any_of(result.begin(), result.end(), [&](const CandidateFrame& taken) {
            return framesClash(taken, frame);
        });
        if (clashes)
            continue;
        CandidateFrame added = frame;
        added.isFresh = true;
        result.push_back(std::move(added));
    }
    sortFrames(result);
    return result;
}

std::vector<CandidateFrame> reconcileFrames(const std::vector<CandidateFrame>& current,
                                            const std::vector<CandidateFrame>& analyzed,
                                            const std::optional<Uuid>& selectedID,
                                            const std::set<Uuid>& keeping) {
    std::vector<CandidateFrame> kept;
    // Analysed frames whose id is in `keeping` get the selected person added. Frames that already
    // list that person pass as they are, and the rest are dropped.
    for (const auto& frame : analyzed) {
        if (keeping.contains(frame.id))
            kept.push_back(addingPerson(frame, selectedID));
        else if (selectedID && listsPerson(frame, *selectedID))
            kept.push_back(frame);
    }

    std::vector<CandidateFrame> merged = mergeNewFrames(current, kept);
    if (!selectedID)
        return merged;

    for (auto& frame : merged) {
        // After merging, a frame whose id is in `keeping`, or any frame within the clash window of
        // a kept frame, also gets the person. This way a current frame that blocked a kept one
        // still carries the person.
        const bool found = !keeping.empty() && keeping.contains(frame.id);
        const bool besideFound = std::any_of(kept.begin(), kept.end(),
                                             [&](const CandidateFrame& k) { return framesClash(k, frame); });
        if (found || besideFound)
            frame = addingPerson(frame, selectedID);
    }
    return merged;
}

CandidateFrame addingPerson(const CandidateFrame& frame, const std::optional<Uuid>& personID) {
    return withPerson(frame, personID);
}

MotionCandidate addingPerson(const MotionCandidate& motion, const std::optional<Uuid>& personID) {
    return withPerson(motion, personID);
}

std::vector<MotionCandidate> mergeMotions(const std::vector<MotionCandidate>& current,
                                          const std::vector<MotionCandidate>& newMotions) {
    // Works like mergeNewFrames, with clashes judged by start time against the current motions and
    // those already added.
    std::vector<MotionCandidate> result = markMotions(current, false);
    for (const auto& motion : newMotions) {
        const bool clashes = std::any_of(result.begin(), result.end(), [&](const MotionCandidate& taken) {
            return motionsClash(taken, motion);
        });
        if (clashes)
            continue;
        MotionCandidate added = motion;
        added.isFresh = true;
        result.push_back(std::move(added));
    }
    sortMotions(result);
    return result;
}

std::vector<MotionCandidate> markMotions(const std::vector<MotionCandidate>& motions, bool fresh) {
    std::vector<MotionCandidate> marked = motions;
    for (auto& motion : marked)
        motion.isFresh = fresh;
    return marked;
}

std::vector<CandidateFrame> heroStills(const std::vector<CandidateFrame>& frames, int limit) {
    std::vector<CandidateFrame> keptHeroes;
    std::vector<CandidateFrame> kept;
    for (const auto& frame : frames) {
        if (!frame.isSelected)
            continue;
        kept.push_back(frame);
        if (frame.isHero)
            keptHeroes.push_back(frame);
    }
    if (!keptHeroes.empty()) {
        auto ranked = sortedByScore(std::move(keptHeroes));
        // A limit of 0 or less still returns one hero. A limit of 3 with five kept heroes gives
        // the three best-scoring.
        ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(std::max(limit, 1))));
        return ranked;
    }
    if (kept.empty())
        return {};
    auto ranked = sortedByScore(std::move(kept));
    // With no kept hero, the single best-scoring kept frame stands in.
    ranked.resize(1);
    return ranked;
}

std::vector<CandidateFrame> framesForExport(const QuillmarkProject& project) {
    std::vector<CandidateFrame> kept;
    std::copy_if(project.frames.begin(), project.frames.end(), std::back_inserter(kept),
                 [](const CandidateFrame& frame) { return frame.isSelected; });
    // Kept frames are exported in time order; heroes are not moved first here.
    if (!kept.empty())
        return sortedByTime(std::move(kept));
    // With no selected frame and hasNoSelection() false, no stills are exported.
    if (!project.hasNoSelection())
        return {};
    // Nothing kept anywhere: every still, heroes first.
    std::vector<CandidateFrame> heroes;
    std::vector<CandidateFrame> others;
    for (const auto& frame : project.frames)
        (frame.isHero ? heroes : others).push_back(frame);
    auto result = sortedByTime(std::move(heroes));
    for (auto& frame : sortedByTime(std::move(others)))
        result.push_back(std::move(frame));
    return result;
}

std::vector<MotionCandidate> motionsForExport(const QuillmarkProject& project) {
    std::vector<MotionCandidate> chosen;
    std::copy_if(project.motions.begin(), project.motions.end(), std::back_inserter(chosen),
                 [](const MotionCandidate& motion) { return motion.isSelected; });
    if (chosen.empty()) {
        if (!project.hasNoSelection())
            return {};
        chosen = project.motions;
    }
    // The sort is stable, so motions with the same start keep their project order.
    std::stable_sort(chosen.begin(), chosen.end(), [](const MotionCandidate& a, const MotionCandidate& b) {
        return earlierTime(a.start, b.start);
    });
    return chosen;
}

std::vector<SocialVersion> socialVersionsForExport(const QuillmarkProject& project) {
    std::vector<SocialVersion> kept;
    std::copy_if(project.socialVersions.begin(), project.socialVersions.end(), std::back_inserter(kept),
                 [](const SocialVersion& version) { return version.isKept; });
    if (!kept.empty())
        return kept;
    if (project.hasNoSelection())
        return project.socialVersions;
    return {};
}

void splitWideDuplicateGroups(QuillmarkProject& project) {
    using Group = decltype(CandidateFrame::duplicateGroup)::value_type;
    struct Span {
        int members = 0;
        double earliest = 0;
        double latest = 0;
    };
    // Each span needs every member of its group, so all groups are measured before any is split.
    std::map<Group, Span> spans;
    for (const auto& frame : project.frames) {
        if (!frame.duplicateGroup)
            continue;
        Span& span = spans[*frame.duplicateGroup];
        // The first member sets both ends, so the default 0 never widens a span.
        if (span.members == 0) {
            span.earliest = span.latest = frame.timestamp;
        } else {
            span.earliest = std::min(span.earliest, frame.timestamp);
            span.latest = std::max(span.latest, frame.timestamp);
        }
        ++span.members;
    }
    for (auto& frame : project.frames) {
        if (!frame.duplicateGroup)
            continue;
        const Span& span = spans[*frame.duplicateGroup];
        // A group of two or more whose times spread 1.25 s or more is dissolved for all its
        // members. Frames at 10.0, 10.5 and 11.3 span 1.3 s and lose the group, while frames at
        // 10.0 and 11.0 keep it.
        if (span.members >= 2 && span.latest - span.earliest >= 1.25)
            frame.duplicateGroup.reset();
    }
}

std::optional<std::string> posterThumbnailPath(const QuillmarkProject& project) {
    if (project.frames.empty())
        return std::nullopt;
    const auto hero = std::find_if(project.frames.begin(), project.frames.end(),
                                   [](const CandidateFrame& frame) { return frame.isHero; });
    // The first hero in list order wins; without a hero, the first frame's thumbnail is used.
    return hero != project.frames.end() ? hero->thumbnailPath : project.frames.front().thumbnailPath;
}

} // namespace quillmark
