#pragma once

// The ticked social sizes written into a folder the user chose: of the
// master's picture at one time (flat files), or of every kept still and clip
// of a project (one folder per size). The job is captured from the project
// when the export is asked for; the worker side grabs, crops, upscales and
// writes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

struct SocialSizesJob {
    QuillmarkProject project;
    MasterFrameSource master; // of that project
    std::filesystem::path cacheFolder;
    std::vector<SocialFormat> stillFormats;
    StillUpscale engine = StillUpscale::original;
    double intensity = 1;
    StillFormat format = StillFormat::jpeg;

    // One time of the master (the single-still export) …
    bool singleStill = false;
    double seconds = 0;
    FrameCropMode crop = FrameCropMode::source;
    std::optional<Uuid> focusID;
    std::string baseName;

    // … or the kept stills and clips (the selection export).
    std::vector<CandidateFrame> keptStills;
    std::vector<MotionCandidate> keptClips;
    std::vector<SocialFormat> clipFormats;
};

// "Writing <n> social sizes" for one time, else "Writing social sizes".
std::string socialSizesWritingText(const SocialSizesJob& job);

// "Saved <n> social sizes in <folder name>."
std::string socialSizesSavedText(std::size_t count, const std::filesystem::path& folder);

// Writes the job into `folder`; the number of files written. Throws the
// first failure (files written before it stay). Runs on a worker.
std::size_t writeSocialSizesJob(const SocialSizesJob& job, const std::filesystem::path& folder,
                                std::stop_token stop);

// For each clip in order: a master-sized cut of its range in the cache
// folder ("<name>-master.mp4", removed afterwards), reframed into each clip
// size's folder. The master is read through its readable copy when one can
// be made. Adds the files written to `count`; throws the first failure.
void writeClipSocialSizes(const QuillmarkProject& project, const std::vector<MotionCandidate>& clips,
                          const std::vector<SocialFormat>& formats, const std::filesystem::path& master,
                          const std::filesystem::path& cacheFolder, const std::filesystem::path& folder,
                          std::size_t& count, std::stop_token stop);

} // namespace quillmark
