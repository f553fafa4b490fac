#pragma once

// The tagging pass after a pack job: scene tags and face prints for stills
// that lack them, the named people seen on each still, and scene tags for
// motion clips. The collection reads only copies of the project's lists and
// image files; the merge fills only what is still empty and adds only people.

#include <cstdint>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>

#include "analysis/frames/LocalMediaTaggerDeadlines.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// What one pass found, keyed by the id of a still or a clip; only entries
// with at least one element.
struct AssetTagPass {
    std::map<Uuid, std::vector<std::string>> frameTags;
    std::map<Uuid, std::vector<std::vector<std::uint8_t>>> framePrints;
    std::map<Uuid, std::vector<Uuid>> framePeople;
    std::map<Uuid, std::vector<std::string>> motionTags;

    bool operator==(const AssetTagPass&) const = default;
};

// How long one tag search may take before it counts as finding nothing.
inline constexpr double tagSearchLimit = 2.0; // seconds

// The tags of the picture, or none when `limit` seconds pass first on the
// clock of `deadlines` or `stop` is requested; exactly one of the classifier
// and the time-out answers. Blocks the caller.
std::vector<std::string> searchTagsWithin(const QImage& picture, double limit,
                                          LocalMediaTagger::TagDeadlines& deadlines, std::stop_token stop);

// Collects the pass over the stills (from their thumbnail files), then over
// the clips (from the nearest still, else a frame of the clip's own file when
// no still can stand in for it). A stop ends the collection with what it has.
AssetTagPass collectAssetTags(const std::vector<CandidateFrame>& frames,
                              const std::vector<MotionCandidate>& motions,
                              const std::vector<NamedPerson>& people,
                              LocalMediaTagger::TagDeadlines& deadlines, std::stop_token stop);

// Fills empty tags and prints from the pass, adds the people it named, lets
// untagged clips take their nearest still's tags, fills missing poster tags,
// and gives every clip the people of the stills within it (ends included).
void mergeTagPass(QuillmarkProject& project, const AssetTagPass& pass);

} // namespace quillmark
