#pragma once

// One "Run pack" request: which stages a job runs and whether it forces them,
// and the rules that derive a request from the state of a project.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/PackConfig.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct PackJob {
    bool picture = false;         // scored stills of the master
    bool refreshPicture = false;  // score again although stills exist
    bool stems = false;           // vocal and instrumental stems
    bool transcribe = false;      // the lyrics
    bool forceStems = false;      // split again over current stems
    bool forceTranscribe = false; // transcribe again over a current transcript
    bool timeline = false;        // rebuild the lyric and action timeline
    bool markHeroes = false;
    bool socialAdd = false;
    bool socialReplace = false;
    bool writeMotionFiles = false; // plan motion clips and write their files
    bool findMore = false;         // look for further stills (of one person, with a print)
    std::optional<std::vector<std::uint8_t>> personPrint;
    std::optional<Uuid> personID;

    bool operator==(const PackJob&) const = default;
};

// The project's `pack` when it was made for the project's preset, else the
// preset's defaults.
PackConfig effectivePackConfig(const QuillmarkProject& project);

// Fewer stills than max(8, socialCount / 4), or stills that miss the social range.
bool stillsFallShort(const QuillmarkProject& project);

// The request builders of the review actions. A null project stands for "no
// project selected".
namespace PackRequests {

// "Run pack" on a project with a master or a song; none without either.
std::optional<PackJob> runPack(const QuillmarkProject& project);
// Resuming a project that has stills, clips or versions.
PackJob continuePack(const QuillmarkProject& project);
PackJob analyzeBestMoments(const QuillmarkProject* project);
PackJob selectHeroes(const QuillmarkProject* project);
PackJob scoreStills(const QuillmarkProject* project);
PackJob buildLyricTimeline(const QuillmarkProject* project);
PackJob analyzeTimeline(const QuillmarkProject* project);
PackJob runBatch(const QuillmarkProject* project);

} // namespace PackRequests

// A song-only project keeps only the audio work of a request: the picture,
// hero, social and find-more parts go, and a request left with no audio work
// asks for all of it.
PackJob songOnlyJob(PackJob job);

} // namespace quillmark
