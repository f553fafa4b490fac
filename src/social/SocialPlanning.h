#pragma once

// A batch of new social versions for one range and song section: the range
// used when none is set, the recipes, and the cuts of each new version.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/AudioEnergySample.h"
#include "model/CandidateFrame.h"
#include "model/CaptionFont.h"
#include "model/QuillmarkProject.h"
#include "model/SongSection.h"
#include "model/Transcript.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// The range of a vertical when a section has none: up to 15 s (0.5 s for a
// master shorter than that) from the first sung line, else from the loudest
// energy window, else from 0, kept within the master.
SongSection::Range socialAutoRange(const std::vector<TranscriptSegment>& transcript,
                                   const std::vector<AudioEnergySample>& energy, double masterDuration);

// What a batch is made from. The lists are borrowed and must outlive the call.
struct SocialBatch {
    const std::vector<CaptionStyle>& styles; // enabled; empty stands for every case
    const std::vector<CaptionFont>& fonts;
    const std::vector<SocialLook>& looks;
    const std::vector<SocialFraming>& framings;
    BeatPacing pacing = BeatPacing::smart;
    const std::vector<TranscriptSegment>& transcript;
    const std::vector<AudioEnergySample>& energy;
    const std::vector<CandidateFrame>& frames;
    double masterDuration = 0;
    int clipCount = 1; // the visual sources a cut can show
    std::optional<double> rangeStart;
    std::optional<double> rangeDuration;
    std::size_t limit = 12;
    std::string sectionName = std::string(wholeRangeSectionName);
    // Versions the batch must not repeat and whose source times it avoids.
    const std::vector<SocialVersion>& existing;
};

// The visual sources of a project: the master when it has one, then its
// extra clips.
int visualSourceCount(const QuillmarkProject& project);

// A batch from the project's recipe filters, pacing, song data, stills and
// versions, for the given range (absent: the automatic range) and section.
SocialBatch socialBatch(const QuillmarkProject& project, std::optional<double> rangeStart,
                        std::optional<double> rangeDuration, std::size_t limit, std::string sectionName);

// New versions in recipe order, with planned cuts; at most `limit`. A recipe
// already made for the same section at nearly the same start is skipped, and
// cuts move off the source times the existing versions show. The same batch
// always gives the same versions apart from their identifiers.
std::vector<SocialVersion> makeSocialVersions(const SocialBatch& batch);

} // namespace quillmark
