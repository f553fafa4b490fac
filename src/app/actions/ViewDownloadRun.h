#pragma once

// The writing of one tab download on its worker: the documents and stem
// copies, then the stills in the chosen quality, the clips cut at master
// size and the 9:16 versions, one item after another.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>

#include "app/actions/ViewDownloadPlan.h"
#include "model/QuillmarkProject.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

// Creates `folder` and writes the stem copies, lyrics.srt, lyrics.vtt,
// lyrics.txt and timeline.txt the plan holds; the files written, in order.
// Throws the first write or copy error; files written before it stay.
std::vector<std::filesystem::path> writeDownloadDocuments(const ViewDownloadPlan& plan,
                                                          const QuillmarkProject& project,
                                                          const std::filesystem::path& folder);

// Everything a download works with, captured when it starts.
struct ViewDownloadJob {
    ViewDownloadPlan plan;
    QuillmarkProject project;
    ViewDownloadQuality quality;
    StillUpscale engine = StillUpscale::original;
    bool png = false;
    double strength = 1;
    std::string watermarkText;
    double watermarkOpacity = 0.34;
    std::string studioName;
    std::optional<std::vector<std::uint8_t>> logoBookmark;
    std::vector<SocialFormat> socialFormats;
    std::filesystem::path cacheFolder;
    MasterFrameSource master;
    std::filesystem::path destination;
};

// The renderer of one 9:16 version: version, sources (master first), song
// (none: the master's sound), transcript, destination.
using VerticalRender = std::function<void(const SocialVersion&, const std::vector<std::filesystem::path>&,
                                          const std::filesystem::path&, const std::vector<TranscriptSegment>&,
                                          const std::filesystem::path&, std::stop_token)>;

using ViewDownloadStep = std::function<void(double fraction, const std::string& status)>;

// Writes the job; the files written, in order. Throws Cancelled at a check
// once `stop` is requested, BookmarkError unavailable for stills or clips
// without a master, and the first error of any item.
std::vector<std::filesystem::path> performViewDownload(const ViewDownloadJob& job,
                                                       const VerticalRender& vertical,
                                                       const ViewDownloadStep& step, std::stop_token stop);

} // namespace quillmark
