#pragma once

// The project-wide search: plain word matching over the texts a user sees on
// a still, a motion clip or a 9:16 version, plus a few marker words ("new",
// "Below quality"). No index and no ranking: every call scans the project and
// the hits come out in project order.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/RawValues.h"
#include "platform/foundation/Uuid.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// One row of the search results. Not stored.
struct ProjectSearchHit {
    enum class AssetKind { still, clip, vertical };

    Uuid id; // the matching still, motion clip or 9:16 version
    AssetKind kind = AssetKind::still;
    std::string section; // the review section that shows the asset: "hero", "social", "motion" or "batch"
    std::string title;
    std::string detail; // may be empty

    bool operator==(const ProjectSearchHit&) const = default;
};

template <> struct RawValueTable<ProjectSearchHit::AssetKind> {
    static constexpr std::array entries{
        std::pair{ProjectSearchHit::AssetKind::still, std::string_view{"Still"}},
        std::pair{ProjectSearchHit::AssetKind::clip, std::string_view{"Clip"}},
        std::pair{ProjectSearchHit::AssetKind::vertical, std::string_view{"Vertical"}},
    };
};

// The word test: true when every white-space separated word of the query is
// found, case-blind, inside at least one of the asset's texts, tags or
// people's names. A blank query matches everything.
bool searchQuery(std::string_view query, const std::vector<std::string>& matches,
                 const std::vector<std::string>& tags, const std::vector<std::string>& names);

// The word test over a still's tags, the names of its people, its lyric,
// visual action, file names, card line and markers.
bool matchesSearch(const CandidateFrame& frame, std::string_view query,
                   const std::vector<NamedPerson>& people);

// The word test over a version's tags (own, else borrowed from a still), its
// recipe words, section name, poster file name and marker.
bool matchesSearch(const SocialVersion& version, std::string_view query,
                   const std::vector<CandidateFrame>& frames);

// The word test over a clip's tags (own, else those of the still nearest its
// start), the names of its people, its lyric, reason, file name and marker.
bool matchesSearch(const MotionCandidate& motion, std::string_view query,
                   const std::vector<NamedPerson>& people, const std::vector<CandidateFrame>& frames);

// Every matching still, then clip, then version of the project, in project
// order; nothing for a blank query.
std::vector<ProjectSearchHit> searchHits(const QuillmarkProject& project, std::string_view query);

} // namespace quillmark
