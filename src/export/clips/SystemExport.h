#pragma once

// The system export: one time range of a movie transcoded frame by frame by a
// preset of fixed settings, and the reframing of a clip to an exact frame size.

#include <filesystem>
#include <stop_token>

#include "export/clips/ClipRange.h"
#include "platform/media/ClipTranscoder.h"

namespace quillmark::MediaExporter {

enum class ExportPreset {
    // H.264 High at constant quality 18 (libx264 "medium"), the source's own
    // picture times, AAC 192 kbit/s, index at the front.
    highestQuality,
};

// The settings of a preset for an output of `width` × `height`.
media::ClipTranscodeSettings exportPresetSettings(ExportPreset preset, int width, int height);

// Writes `range` of `asset` to the MP4 `to` at the master's upright display
// size, then checks that it holds H.264 video. Throws the media layer's error
// when the asset cannot be read, MediaExporterError::clipExportFailed with
// FFmpeg's text when the encode fails, "The exported file has no video
// track." or "The system exporter did not produce H.264 video." when the
// check fails, Cancelled on a stop. Never removes what it wrote.
void exportClip(const std::filesystem::path& asset, const ClipTimeRange& range,
                const std::filesystem::path& to, ExportPreset preset = ExportPreset::highestQuality,
                std::stop_token stop = {});

// Renders the clip at `from` again at exactly `width` × `height` (each made
// even toward zero, at least 2), upright, scaled uniformly to cover the frame
// and centred so the overflow is cropped evenly, at 24 frames per second,
// its sound kept as AAC. Throws the media layer's error when `from` cannot be
// read, clipExportFailed "The clip has no video track." (nothing written) or
// with FFmpeg's text, Cancelled on a stop. A partial output is not removed.
void reframeClip(const std::filesystem::path& from, const std::filesystem::path& to, int width, int height,
                 std::stop_token stop = {});

} // namespace quillmark::MediaExporter
