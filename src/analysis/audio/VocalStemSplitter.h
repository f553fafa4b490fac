#pragma once

// The vocal/instrumental split of a project's song. Declared here so the
// project model can name what it asks of the audio analysis; the audio
// analysis defines these functions.

#include <filesystem>
#include <optional>
#include <utility>

#include "model/QuillmarkProject.h"

namespace quillmark::VocalStemSplitter {

// The project's stem cache folder: "Quillmark/Stems/<project id>/" inside the
// user's cache folder. No file system access.
std::filesystem::path cacheFolder(const QuillmarkProject& project);

// "vocals.wav" and "instrumental.wav" of the project's stem cache folder, when
// `looksSeparated` accepts them.
std::optional<std::pair<std::filesystem::path, std::filesystem::path>>
cachedStems(const QuillmarkProject& project);

// True when the two files are different, readable audio files that look like
// a real vocal/instrumental split of one song; false for a missing or
// unreadable file. Never throws.
bool looksSeparated(const std::filesystem::path& vocal, const std::filesystem::path& instrumental);

// The two checks above in the form the project's stem flags take them.
StemFileChecks fileChecks();

} // namespace quillmark::VocalStemSplitter
