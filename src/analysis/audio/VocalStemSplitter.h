#pragma once

// The vocal/instrumental split of a project's song: where its stems live, how
// a pair of stem files is judged, the small look-ups of the reveal and stem
// actions, the mix writers and the split run itself.

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/audio/StemMeasure.h"
#include "analysis/audio/StemSplitSignal.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::VocalStemSplitter {

using StemPair = std::pair<std::filesystem::path, std::filesystem::path>; // vocal, instrumental
using UpdateHandler = std::function<void(const StemSplitSignal&)>;

// --- stem cache and look-ups ---

// The project's stem cache folder: "Quillmark/Stems/<PROJECT ID>/" inside the
// user's cache folder. No file system access.
std::filesystem::path cacheFolder(const Uuid& projectID);
std::filesystem::path cacheFolder(const QuillmarkProject& project);

// "vocals.wav" and "instrumental.wav" of the project's stem cache folder, when
// `looksSeparated` accepts them.
std::optional<StemPair> cachedStems(const Uuid& projectID);
std::optional<StemPair> cachedStems(const QuillmarkProject& project);

// Removes the project's stem cache folder with everything in it; every error
// is ignored.
void removeCachedStems(const Uuid& projectID);

// The trimmed path, standardised, when something that is not a folder is
// there; none for a blank path or a missing file. Never fails.
std::optional<std::filesystem::path> existingFile(std::string_view path);

// True when the lower-cased extension is one of wav, m4a, mp3, aac, caf, aiff,
// aif, flac, or the lower-cased last component contains "-audio.".
bool isAudioFile(std::string_view path);

// Where the song of a project may be, in the order they are tried.
struct SongFileCandidates {
    std::optional<std::string> explicitPath; // when given, the only path tried
    std::string storedPath;
    std::optional<std::string> secondPath;
    std::optional<std::string> candidatePath; // taken only when it names an audio file
    std::optional<std::string> fallbackPath;  // taken unchecked when allowed and not blank
    bool allowsFallback = false;
};
std::optional<std::filesystem::path> songFile(const SongFileCandidates& candidates);

// "No vocals file on disk yet." / "That vocals file is no longer on disk." and
// the instrumental forms, by whether the trimmed stored path is empty.
std::string missingStemMessage(std::string_view path, bool instrumental);

// The trimmed export root joined with the trimmed folder name ("06_Stems" when
// blank); none for a blank root.
std::optional<std::filesystem::path> projectStemsFolder(std::string_view root, std::string_view folderName);

// The stored path's file, else the fallback's, else a stem found by name in
// the folder; none when nothing is found.
std::optional<std::filesystem::path> locateStem(std::string_view storedPath,
                                                const std::filesystem::path& fallback,
                                                const std::optional<std::filesystem::path>& folder,
                                                bool instrumental);
// The first stem file in the folder, by name in ascending order.
std::optional<std::filesystem::path> findStem(const std::filesystem::path& folder, bool instrumental);
bool isStemName(std::string_view name, bool instrumental);

// --- judging a pair ---

// True when the two files are different, readable audio files that look like
// a real vocal/instrumental split of one song; false for a missing or
// unreadable file. Never throws.
bool looksSeparated(const std::filesystem::path& vocal, const std::filesystem::path& instrumental);

// What the first 8 seconds of a stem file tell; none when it cannot be read
// as audio.
std::optional<StemMeasure> measure(const std::filesystem::path& file);

// Normalised correlation of the common start of two sample lists, -1…1; 0 for
// 16 samples or fewer.
double similarity(const std::vector<float>& first, const std::vector<float>& second);

// The two checks above in the form the project's stem flags take them.
StemFileChecks fileChecks();

// --- progress from the tool's logs ---

// The last `maxBytes` bytes of a file as UTF-8 text (invalid sequences become
// replacement characters); empty when it cannot be read.
std::string readTail(const std::filesystem::path& file, std::size_t maxBytes);

// Reads the tails of the two log files every 0.4 s on `clock` and sends the
// newest progress reading until `stop` is requested. Never fails.
void followLogs(const std::filesystem::path& stdoutFile, const std::filesystem::path& stderrFile,
                const UpdateHandler& onUpdate, std::stop_token stop, const Clock& clock = systemClock());

// --- mix writers ---

// Decodes the first audio track of `source` into a 44.1 kHz stereo 32-bit
// float WAV file at `destination` (replacing it). Throws
// VocalStemSplitterError (noAudio), media or file errors, Cancelled. A decode
// failure part-way is a failure, never a shortened mix.
void writeMix(const std::filesystem::path& source, const std::filesystem::path& destination,
              const UpdateHandler& onUpdate, std::stop_token stop = {});

// The centre of the stereo image as the vocals and what is left at the sides
// as the instrumental, both 44.1 kHz stereo 32-bit float WAV files.
void writeCenterChannelStems(const std::filesystem::path& source, const std::filesystem::path& vocals,
                             const std::filesystem::path& instrumental, const UpdateHandler& onUpdate,
                             std::stop_token stop = {});

// The media file's duration in seconds; 0 when unknown. Never fails.
double durationSeconds(const std::filesystem::path& source);

// --- the split run ---

// The first executable of `pythonCandidates()`, or none.
std::optional<std::filesystem::path> pythonInterpreter();
// The interpreters tried, in order: the app's own venv in its models folder,
// the current user's miniconda, the system's python3.
std::vector<std::filesystem::path> pythonCandidates();
// "Quillmark/Models" in the user's data folder.
std::filesystem::path modelsFolder();
// True when one of the model cache folders holds a model file.
bool modelIsInstalled();
std::vector<std::filesystem::path> modelFolders();
// True when one of the first 200 entries below the folder is a model file.
bool folderHoldsModel(const std::filesystem::path& folder);

// Splits the audio of `source` into "vocals.wav" and "instrumental.wav" in the
// project's stem cache folder: Demucs on "cuda", then "cpu", then the
// centre-channel split when Demucs gave no usable pair. Synchronous; run it on
// a worker. Throws VocalStemSplitterError, Cancelled, or
// std::filesystem::filesystem_error when the cache folder cannot be made.
StemPair split(const Uuid& project, const std::filesystem::path& source, const UpdateHandler& onUpdate,
               std::stop_token stop = {});

} // namespace quillmark::VocalStemSplitter
