#pragma once

// What the stems, lyrics, energy and clips stages of a pack job change in
// their project, and how the lyrics stage picks the audio it can hear best.

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "analysis/audio/AudioAnalysis.h"
#include "analysis/audio/VocalStemSplitter.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

// After a finished split: both stem paths and the audio identity they belong to.
void adoptStems(QuillmarkProject& project, const VocalStemSplitter::StemPair& stems,
                const std::string& sourceKey);
// Stems found in the cache: the same, but the identity only when none is recorded.
void adoptCachedStems(QuillmarkProject& project, const VocalStemSplitter::StemPair& stems,
                      const std::string& sourceKey);

// What a transcription brought. `transcribed`: a transcript was asked for;
// `settled`: its result counts; `skipped`: the user skipped it.
void applyLyricResult(QuillmarkProject& project, const AudioAnalysis& result, bool transcribed, bool settled,
                      bool skipped, const std::string& sourceKey, double duration);

// Plans motion candidates: from the audio's energy peaks and lyric lines
// (`preferAudio`), topped up from the stills when the audio gives none.
void planClipMotions(QuillmarkProject& project, bool preferAudio);

// Appends an existing file unless the list already holds its standardized path.
void appendAudioCandidate(const std::optional<std::filesystem::path>& url,
                          std::vector<std::filesystem::path>& list);

// The audio the lyrics stage transcribes and whether it can be heard (none:
// undecided): the first candidate that answers yes, else the audio itself.
struct LyricAudio {
    std::filesystem::path url;
    std::optional<bool> audible;
    bool operator==(const LyricAudio&) const = default;
};
using AudibleCheck = std::function<std::optional<bool>(const std::filesystem::path&, std::stop_token)>;
LyricAudio pickLyricAudio(const std::optional<std::filesystem::path>& vocalStem,
                          const std::string& vocalStemPath, const std::filesystem::path& audio,
                          const std::optional<std::filesystem::path>& preview, const AudibleCheck& audible,
                          std::stop_token stop);

} // namespace quillmark
