#pragma once

// What the Download control of a review tab writes: the tab's stills, clips
// and 9:16 versions filtered as the tab lists them (search text, fresh-only
// switch, fixed order), narrowed to the grid selection, with the tab's
// documents and stems, and the dated folder it goes into.

#include <array>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/ActionBeat.h"
#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "model/Transcript.h"
#include "model/social/SocialVersion.h"
#include "platform/foundation/RawValues.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

enum class ViewDownloadSection { desk, hero, stills, clips, lyrics, audio, timeline, batch };

template <> struct RawValueTable<ViewDownloadSection> {
    static constexpr std::array entries{
        std::pair{ViewDownloadSection::desk, std::string_view{"desk"}},
        std::pair{ViewDownloadSection::hero, std::string_view{"hero"}},
        std::pair{ViewDownloadSection::stills, std::string_view{"stills"}},
        std::pair{ViewDownloadSection::clips, std::string_view{"clips"}},
        std::pair{ViewDownloadSection::lyrics, std::string_view{"lyrics"}},
        std::pair{ViewDownloadSection::audio, std::string_view{"audio"}},
        std::pair{ViewDownloadSection::timeline, std::string_view{"timeline"}},
        std::pair{ViewDownloadSection::batch, std::string_view{"batch"}},
    };
};

// "Nothing on the desk to download yet.", "No hero stills on this tab to download.", …
std::string_view nothingToDownloadText(ViewDownloadSection section);

// How the stills of a download are rendered: cropped and upscaled with one
// engine, with the export settings' engine, as watermarked proofs, or at
// every social size of the export settings.
struct ViewDownloadQuality {
    enum class Kind { engine, configured, proof, social };
    Kind kind = Kind::configured;
    StillUpscale engine = StillUpscale::original; // for `engine` only

    static ViewDownloadQuality withEngine(StillUpscale engine) { return {Kind::engine, engine}; }
    static ViewDownloadQuality configured() { return {Kind::configured}; }
    static ViewDownloadQuality proof() { return {Kind::proof}; }
    static ViewDownloadQuality social() { return {Kind::social}; }

    bool operator==(const ViewDownloadQuality& other) const {
        return kind == other.kind && (kind != Kind::engine || engine == other.engine);
    }
};

struct ViewDownloadStem {
    std::string title; // "vocals" or "instrumental"
    std::string path;
    bool operator==(const ViewDownloadStem&) const = default;
};

struct ViewDownloadPlan {
    ViewDownloadSection section = ViewDownloadSection::desk;
    std::string folderName;
    std::vector<CandidateFrame> stills;
    std::vector<MotionCandidate> clips;
    std::vector<SocialVersion> verticals;
    std::vector<TranscriptSegment> lyrics;
    std::vector<ActionBeat> beats;
    std::vector<ViewDownloadStem> stems;

    bool isEmpty() const;
    bool operator==(const ViewDownloadPlan&) const = default;
};

// The visible lists of a tab: items that pass the fresh-only switch and
// match the search text; fresh ones first, each group in time order.
std::vector<CandidateFrame> filterFrames(const std::vector<CandidateFrame>& frames, std::string_view query,
                                         bool freshOnly, const std::vector<NamedPerson>& people);
std::vector<MotionCandidate> filterMotions(const std::vector<MotionCandidate>& motions,
                                           std::string_view query, bool freshOnly,
                                           const std::vector<NamedPerson>& people,
                                           const std::vector<CandidateFrame>& frames);

// The items whose id is in `ids`, in list order.
template <class Item>
std::vector<Item> filterByID(const std::vector<Item>& items, const std::set<Uuid>& ids) {
    std::vector<Item> kept;
    for (const Item& item : items)
        if (ids.contains(item.id))
            kept.push_back(item);
    return kept;
}

// The vocal and instrumental stems whose files exist, in that order.
std::vector<ViewDownloadStem> downloadStems(const QuillmarkProject& project);

// "<slug>-<section>-<yyyy-MM-dd>" in the local calendar.
std::string downloadFolderName(const QuillmarkProject& project, ViewDownloadSection section,
                               std::chrono::system_clock::time_point date);

ViewDownloadPlan makeViewDownloadPlan(ViewDownloadSection section, const QuillmarkProject& project,
                                      std::string_view query, bool freshOnly, const std::set<Uuid>& selection,
                                      std::chrono::system_clock::time_point date);

} // namespace quillmark
