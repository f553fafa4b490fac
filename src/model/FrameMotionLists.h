#pragma once

// Operations over whole lists of stills and motion clips: the merges that keep
// the user's work across analysis runs and mark what a run added as fresh,
// the fixed orderings, the nearest-still lookup, the hero stills of a pack,
// the lists a pack export takes, the dissolving of over-wide duplicate groups
// and the project's poster still. All are pure functions of their inputs.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// Two stills closer than this in time (strictly) show the same moment.
inline constexpr double frameClashSeconds = 0.2;
// Two motion clips whose starts are closer than this (strictly) overlap too much.
inline constexpr double motionClashSeconds = 0.75;

// Earlier first; a time that is not a number sorts last, so an order built
// on it stays a strict weak order whatever a damaged record holds.
bool earlierTime(double a, double b);

// Fresh stills first, then by time, earliest first; stable.
void sortFrames(std::vector<CandidateFrame>& frames);

// The still nearest to `time`; the first of equally near stills wins. None
// for an empty list.
std::optional<CandidateFrame> nearestFrame(double time, const std::vector<CandidateFrame>& frames);

// Combines the project's frames now (`existing`), a batch the analysis just
// delivered (`analyzed`) and the frames the run carries over from before it
// started (`previous`). Previous frames always stay (in the user's latest
// version, not fresh); analysed frames take over the user's edits of a frame
// with the same id and are fresh unless they were previous; kept frames of
// the current list survive a batch that lacks them. Sorted by `sortFrames`.
std::vector<CandidateFrame> mergeFrames(const std::vector<CandidateFrame>& existing,
                                        const std::vector<CandidateFrame>& analyzed,
                                        const std::vector<CandidateFrame>& previous);

// The current frames, no longer fresh, plus every new frame that does not
// clash in time with one already taken, fresh. Sorted by `sortFrames`.
std::vector<CandidateFrame> mergeNewFrames(const std::vector<CandidateFrame>& current,
                                           const std::vector<CandidateFrame>& newFrames);

// The merge of a run that looks for more stills of one person: the analysed
// frames in `keeping` (their faces match the person) or already listing the
// person are added to the current ones; with a person, every merged still
// that is in `keeping` or stands within the clash time of a found still is
// marked with the person too.
std::vector<CandidateFrame> reconcileFrames(const std::vector<CandidateFrame>& current,
                                            const std::vector<CandidateFrame>& analyzed,
                                            const std::optional<Uuid>& selectedID,
                                            const std::set<Uuid>& keeping);

// The record with the person added to `personIDs`, unless there is no person
// or the record lists it already.
CandidateFrame addingPerson(const CandidateFrame& frame, const std::optional<Uuid>& personID);
MotionCandidate addingPerson(const MotionCandidate& motion, const std::optional<Uuid>& personID);

// The current motions, no longer fresh, plus every new motion whose start
// does not clash with one already taken, fresh. Fresh first, then by start.
std::vector<MotionCandidate> mergeMotions(const std::vector<MotionCandidate>& current,
                                          const std::vector<MotionCandidate>& newMotions);

// A copy with every `isFresh` set to `fresh`, order unchanged.
std::vector<MotionCandidate> markMotions(const std::vector<MotionCandidate>& motions, bool fresh);

// The best kept hero stills, at most max(limit, 1); without a kept hero only
// the best kept still; without a kept still nothing.
std::vector<CandidateFrame> heroStills(const std::vector<CandidateFrame>& frames, int limit);

// What the pack export writes. With nothing kept anywhere in the project the
// whole lists are taken (stills: heroes first); otherwise only the kept ones.
std::vector<CandidateFrame> framesForExport(const QuillmarkProject& project);
std::vector<MotionCandidate> motionsForExport(const QuillmarkProject& project);
std::vector<SocialVersion> socialVersionsForExport(const QuillmarkProject& project);

// Dissolves every duplicate group whose stills lie 1.25 s or more apart.
void splitWideDuplicateGroups(QuillmarkProject& project);

// The thumbnail of the first hero still, else of the first still; none
// without stills.
std::optional<std::string> posterThumbnailPath(const QuillmarkProject& project);

} // namespace quillmark
