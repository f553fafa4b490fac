#pragma once

// What the clips list works out from the model: each card's poster still, how many clips the filters hide,
// the empty-list text, and the key and currency of the legacy clip notice. Pure.

#include <optional>
#include <string>
#include <vector>

#include "app/ReviewState.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

// The poster of a clip card: the thumbnail of the still nearest in time to
// the clip's start (the first of equally near ones); none without stills.
std::optional<std::string> clipPosterPath(const QuillmarkProject* project, const MotionCandidate& motion);

// How many of the project's clips the filters hide; 0 without a project.
std::size_t hiddenClipCount(const QuillmarkProject* project, std::size_t shownCount);

// The empty state's message for the clips tab.
std::string clipsEmptyText(const ReviewState& review, std::size_t hiddenCount);

// What the legacy clip check depends on: the project, whether its master
// failed to open, and every clip file path of the project. The project is
// part of it, so two projects never share an answer.
std::string legacyClipKey(const QuillmarkProject* project, bool masterFailedToOpen);

// The last answer of the legacy clip check and the key it was measured for.
struct LegacyClipNotice {
    std::string key;
    std::optional<std::string> text;
};

// The notice to show for the current key: only an answer measured for it.
std::optional<std::string> currentLegacyNotice(const LegacyClipNotice& notice, const std::string& key);

} // namespace quillmark
