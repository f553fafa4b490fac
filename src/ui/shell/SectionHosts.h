#pragma once

// The content of the selected review tab, made new on every visit: the Desk,
// the two still walls, the clips list, the desks, the timeline and the 9:16
// wall, each over its pack panel, or the tab's empty or no-master state.
// What the tab's views ask of the window arrives through the links.

#include <functional>

#include "platform/foundation/Uuid.h"
#include "ui/review/ReviewSection.h"
#include "ui/shell/StageLinks.h"

class QWidget;

namespace quillmark {

class AppState;
class ClipPlaybackSession;
class ReviewSelection;
struct LegacyClipNotice;

struct SectionHostLinks {
    AppState& state;
    ReviewSelection& review;
    StageLinks stage;
    // The window's, so the last answer outlives a visit of the Clips tab.
    LegacyClipNotice& legacyNotice;
    // Asked only by the Clips tab.
    std::function<ClipPlaybackSession&()> playback;
    // "View larger" on a clip card.
    std::function<void(const Uuid& clipID)> inspectClip;
    // A timeline beat: that still focused on the Stills tab.
    std::function<void(const Uuid& stillID)> showStill;
};

QWidget* makeSectionContent(const SectionHostLinks& links, ReviewSection section, QWidget* parent);

} // namespace quillmark
