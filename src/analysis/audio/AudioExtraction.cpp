#include "analysis/audio/AudioActionAnalyzer.h"

#include <system_error>

#include "platform/foundation/Uuid.h"
#include "platform/system/XdgFolders.h"

namespace quillmark {

namespace {

const char* describe(AudioActionError::Kind kind) {
    switch (kind) {
    case AudioActionError::Kind::noAudio:
        return "The file has no audio track.";
    case AudioActionError::Kind::extractFailed:
        return "The audio could not be extracted.";
    case AudioActionError::Kind::timeout:
        return "Speech recognition did not finish in time.";
    }
    return "The audio could not be extracted.";
}

} // namespace

AudioActionError::AudioActionError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

std::filesystem::path AudioActionAnalyzer::makeExtractionFolder() {
    auto folder =
        xdgBaseFolder("XDG_CACHE_HOME", ".cache") / "Quillmark" / "Audio" / Uuid::random().toString();
    std::filesystem::create_directories(folder);
    return folder;
}

void AudioActionAnalyzer::removeChunkFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

void AudioActionAnalyzer::removeExtractedAudio(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove_all(file.parent_path(), ignored);
}

} // namespace quillmark
