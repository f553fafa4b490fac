/*
 * Builds each error case's user-facing sentence once, in the constructor, so what() returns a C
 * string that stays valid for the error's lifetime.
 */
#include "analysis/audio/StemSplitSignal.h"

#include <utility>

namespace quillmark {

namespace {

std::string messageOf(VocalStemSplitterError::Case value, const std::string& detail) {
    using Case = VocalStemSplitterError::Case;
    switch (value) {
    case Case::processDied:
        // processDied appends the tool's last meaningful line only when there is one.
        return detail.empty() ? "Stem split stopped because Demucs quit."
                              : "Stem split stopped because Demucs quit. " + detail;
    case Case::noAudio:
        return "This file has no audio to split.";
    case Case::cannotWrite:
        return "Quillmark could not write vocal and instrumental stems.";
    case Case::notSeparated:
        return "Stem split did not isolate vocals from the instrumental.";
    case Case::missingTool:
        return "Demucs is not installed, so stems cannot be split.";
    case Case::missingModel:
        return "The Demucs model is missing, so stems cannot be split.";
    }
    // Reached only for a value outside the listed cases, and the message is then empty.
    return {};
}

} // namespace

VocalStemSplitterError::VocalStemSplitterError(Case value, std::string detail, std::string output)
    : case_(value), detail_(std::move(detail)), output_(std::move(output)),
      message_(messageOf(case_, detail_)) {}

VocalStemSplitterError VocalStemSplitterError::processDied(std::string detail, std::string output) {
    return VocalStemSplitterError(Case::processDied, std::move(detail), std::move(output));
}

} // namespace quillmark
