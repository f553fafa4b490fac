#pragma once

// Master-sized clips: one time range of the master at its full upright
// display size, H.264 with the master's sound as AAC. The system export is
// tried first; when its file is smaller than the master, not H.264 or lost
// the sound, the own writer renders every frame again. Also the display size
// of a movie and the checks that decide whether a clip on disk is kept.

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include "export/clips/ClipRange.h"
#include "model/FileNames.h"
#include "platform/foundation/Clock.h"

namespace quillmark::MediaExporter {

// The upright display size of the first video track: each side absolute,
// rounded half away from zero, made even downwards, at least 2. Throws the
// media layer's error when the file cannot be read, MediaExporterError
// invalidVideo without a video track or with a size that is not finite.
PixelDimensions displaySize(const std::filesystem::path& asset);

// A file at `clip` whose display size fits the master's (pixelSize), whose
// first video track is H.264, and that has sound when the master has (or its
// movie header describes) a sound track. Never throws: every error is "no".
bool isUsableMasterSizedClip(const std::filesystem::path& clip, const std::filesystem::path& master,
                             PixelDimensions display);

// `clip` when a file is there and its display size fits the master's; the
// codec and the sound are not looked at. Never throws.
std::optional<std::filesystem::path> reusableClipURL(const std::optional<std::filesystem::path>& clip,
                                                     const std::filesystem::path& master);

// Removes the file or folder at the path; every error (a missing file among them) is ignored.
void removeIfPresent(const std::filesystem::path& path);

// The two ways a master-sized clip is made; tests put fakes in their place.
struct ClipWriters {
    // The system export at its highest-quality preset.
    std::function<void(const std::filesystem::path& asset, const ClipTimeRange& range,
                       const std::filesystem::path& to, std::stop_token stop)>
        systemExport;
    // The own writer (writeMasterSizedClip).
    std::function<void(const std::filesystem::path& asset, const ClipTimeRange& range,
                       PixelDimensions display, const std::filesystem::path& to, std::stop_token stop)>
        ownWriter;

    static ClipWriters standard();
};

// Writes the MP4 `to` and checks it with isUsableMasterSizedClip. Throws what
// displaySize throws (nothing removed then); the own writer's error; Cancelled
// on a stop; clipExportFailed "The clip is still smaller than the master
// (W×H)." when the own writer's file fails the check too. After the display
// size is known, a failure leaves no file at `to`.
void exportMasterSizedClip(const std::filesystem::path& asset, const ClipTimeRange& range,
                           const std::filesystem::path& to, std::stop_token stop = {},
                           const ClipWriters& writers = ClipWriters::standard());

// What the own writer encodes for a master.
struct MasterClipFormat {
    int width = 0; // even, at least 2
    int height = 0;
    int frameRate = 30;          // the nominal rate rounded, 30 when not above 1, within 24…60
    std::int64_t bitRate = 0;    // max(8000000, W × H × fps ÷ 5)
    int soundSampleRate = 48000; // the master's, 48000 when it has none
    int soundChannels = 2;       // 1 for a mono master, else 2
    bool operator==(const MasterClipFormat&) const = default;
};
// Throws MediaExporterError invalidVideo for a size or rate that is not finite.
MasterClipFormat masterClipFormat(PixelDimensions display, double nominalFrameRate, double soundSampleRate,
                                  int soundChannels);

// How long the own writer may hand nothing to the encoder before it gives up.
inline constexpr Clock::Duration clipWriterStallLimit = std::chrono::seconds(45);

// The own writer: decodes `range` of `asset`, renders every picture upright at
// `display` on a constant grid of the format's frame rate, encodes H.264 High
// at the format's bit rate and the sound (if any) as AAC 192 kbit/s into
// `to` (replacing what was there). Runs on the caller's worker. Throws the
// media layer's error when the asset cannot be read; invalidVideo without a
// video track; clipExportFailed with FFmpeg's text of the first failure,
// "The clip writer produced no frames." or "The clip writer stopped." (45 s
// on `clock` without progress); Cancelled on a stop. Removes nothing on
// failure (its caller does).
void writeMasterSizedClip(const std::filesystem::path& asset, const ClipTimeRange& range,
                          PixelDimensions display, const std::filesystem::path& to, std::stop_token stop = {},
                          const Clock& clock = systemClock());

} // namespace quillmark::MediaExporter
