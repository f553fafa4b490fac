/*
 * Maps each error case to the one-sentence message the user sees. Every enumerator has its own
 * text, and the closing return answers only for a value outside the enum.
 */
#include "analysis/frames/MediaAnalyzerError.h"

namespace quillmark {

const char* MediaAnalyzerError::what() const noexcept {
    switch (case_) {
    case Case::invalidVideo:
        return "The selected video has no usable duration.";
    case Case::noVideoTrack:
        return "The selected file does not contain a video track.";
    case Case::noFrames:
        return "No frames could be decoded from the video.";
    case Case::cannotCreateCache:
        return "Quillmark could not create its thumbnail cache.";
    case Case::cannotWriteThumbnail:
        return "Quillmark could not write a thumbnail.";
    }
    return "Quillmark could not analyse the video.";
}

} // namespace quillmark
