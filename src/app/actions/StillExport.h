#pragma once

// One still of a project's master written where the user chose: the still an
// export at a time refers to, a reusable upscale already on disk, the
// suggested file name, the job captured when the export is asked for, and
// the worker side that grabs, crops, upscales (or watermarks) and writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

// The focused still when it is in the list, else the first still less than
// 0.08 s from the time; none otherwise.
std::optional<CandidateFrame> stillFrame(const std::vector<CandidateFrame>& frames,
                                         const std::optional<Uuid>& focusID, double seconds);

// An upscale strength in 0…1; not a number counts as 0.
double clampedIntensity(double intensity);

// A local upscale of the still for this engine, crop and strength already
// on disk (its upscale folder, else "Rescues" in the cache folder), taken
// when its size is that of the doubled crop (within 8 px on the longer
// side), or, for an aspect crop with a manual window, above a quarter of the
// master's longer side; never one of the master's own size. None for
// `original` or without a still.
struct CachedUpscale {
    std::filesystem::path path;
    int width = 0;
    int height = 0;
};
std::optional<CachedUpscale> cachedUpscale(const CandidateFrame* still, StillUpscale engine,
                                           FrameCropMode crop, const QuillmarkProject& project,
                                           double intensity, const std::filesystem::path& cacheFolder);

// "nova-1m05s-auto-metalfx-3840x2160.jpg": the artist (else the title;
// "still" without a project), the time, crop and engine, and the written
// picture's size when known, else the crop's size of the master at the
// engine's scale when the master's size is known.
std::string suggestedStillName(const QuillmarkProject* project, bool png, StillUpscale engine,
                               FrameCropMode crop, double seconds,
                               std::optional<FrameCropSize> outputSize = std::nullopt);

// What a still export captures when it is asked for.
struct StillExportJob {
    QuillmarkProject project;
    MasterFrameSource master; // of that project
    std::optional<Uuid> focusID;
    std::filesystem::path cacheFolder;
    std::string suggestedName;
    StillFormat format = StillFormat::jpeg;
    bool proof = false;
    StillUpscale engine = StillUpscale::original;
    std::optional<CachedUpscale> cached; // never for a proof
    double seconds = 0;
    FrameCropMode crop = FrameCropMode::source;
    double intensity = 1;
    std::optional<std::vector<std::uint8_t>> logoGrant;
    std::string watermarkText;
    std::string studioName;
    double watermarkOpacity = 0.34;
};

// "Writing proof still", else "Writing " and the engine's menu title.
std::string stillWritingText(const StillExportJob& job);

// Writes the still to `destination` and returns the status text of its
// success. When a step fails with the engine `original`, the still's saved
// full still is written instead (with its own text) if there is one;
// otherwise the step's error is thrown. Runs on a worker.
std::string writeExportedStill(const StillExportJob& job, const std::filesystem::path& destination,
                               std::stop_token stop);

} // namespace quillmark
