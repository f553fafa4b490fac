#pragma once

// What each review tab starts and offers at its foot and in its empty state:
// the hint of the generate-more bar, the title of the skip button, the
// download section, the "Generate more" work and the primary button's title
// and work.

#include <optional>
#include <string>

#include "app/actions/ViewDownloadPlan.h"
#include "model/PackConfig.h"
#include "model/Transcript.h"
#include "pipeline/PackJob.h"
#include "ui/review/ReviewSection.h"

namespace quillmark {

// The download section at the tab's own position.
ViewDownloadSection viewDownloadSection(ReviewSection section);

// The bar's hint; the Lyrics hint depends on the selected project's
// transcript status (none without a project).
std::string generateMoreHint(ReviewSection section, std::optional<TranscriptStatus> transcript);

// "Skip stem split", "Skip lyrics", "Skip scoring", "Skip clips"; the first
// when nothing can be skipped.
std::string skipStepTitle(std::optional<PackStepSkip> step);

bool showsGenerateMore(ReviewSection section);
bool offersStillDownloadMenu(ReviewSection section);

// The operation a tab's button reaches: a pack job with its flags, or one of
// the pack job's own starters.
enum class TabStarter {
    none,
    startPack,
    findClips,
    buildLyricTimeline,
    selectHeroes,
    scoreStills,
    analyzeTimeline,
    runBatch,
};

struct TabWork {
    TabStarter starter = TabStarter::none;
    PackJob job; // for startPack only

    bool operator==(const TabWork&) const = default;
};

// "Generate more" of the five tabs that offer it; none for the others.
TabWork generateMoreWork(ReviewSection section);

// The empty state's primary button: its title (none on the Desk) and work.
std::optional<std::string> primaryActionTitle(ReviewSection section);
TabWork primaryWork(ReviewSection section);

} // namespace quillmark

namespace quillmark {

class PackJobController;

// Starts the work on the pack job; nothing for `none`.
void startTabWork(PackJobController& packJob, const TabWork& work);

} // namespace quillmark

namespace quillmark {

// The action of a tab's empty state: with a master the tab's primary button
// (none on the Desk), responding only while the project is not analysing,
// with the status line (or "Working") under it meanwhile; without a master
// "Choose Master…" on every tab.
struct EmptyStateAction {
    std::optional<std::string> title;
    bool choosesMaster = false;
    bool enabled = false;
    std::optional<std::string> caption;

    bool operator==(const EmptyStateAction&) const = default;
};
EmptyStateAction emptyStateAction(ReviewSection section, bool hasMaster, bool busy,
                                  const std::string& statusMessage);

} // namespace quillmark
