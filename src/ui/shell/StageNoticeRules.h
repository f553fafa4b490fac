#pragma once

// What the two rows under the stage's picture show: the notice strip, which
// turns the status line, the project's last error and an interrupted job
// into one message with the button that fits it, and the path card, the
// first-run guide of a freshly attached master. Decisions look at the
// status line's notice kind, never at its text.

#include <optional>
#include <string>
#include <vector>

#include "app/StatusNotice.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

class UserDefaults;

// What the notice strip reads of the model at one moment.
struct StageNoticeFacts {
    const QuillmarkProject* project = nullptr; // the selected one
    bool hasInterruptedJob = false;
    std::string resumeBlockReason;
    std::string statusMessage;
    StatusNotice statusNotice = StatusNotice::none;
};

enum class StageNoticeStyle {
    banner,    // the interrupted-job banner, with its buttons
    plainNote, // a centred note without buttons (what was done to the audio)
};

struct StageNotice {
    std::string message;
    StageNoticeStyle style = StageNoticeStyle::banner;
    bool showsContinue = false;

    bool operator==(const StageNotice&) const = default;
};

// A selected project with a master, not busy, that is flagged for resume or
// whose stills do not cover its social range.
bool projectLooksInterrupted(const QuillmarkProject* project);

// The strip's notice; none when the strip is left out.
std::optional<StageNotice> stageNotice(const StageNoticeFacts& facts);

// Whether the path card shows for the project: it has a master and no
// results yet, the card was not closed for this master, and the master is
// readable.
bool stageShowsPathCard(const QuillmarkProject* project, const UserDefaults& defaults, bool hasPreviewURL);

// The path card's lines, top to bottom.
std::vector<std::string> pathCardLines(const QuillmarkProject& project);

} // namespace quillmark
