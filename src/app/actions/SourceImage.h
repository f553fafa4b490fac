#pragma once

// The best full-size picture of a still for a local upscale: its
// full-resolution file on disk, else a fresh grab from its own project's
// master, kept as the still's full-resolution copy for the next time.

#include <filesystem>
#include <stop_token>

#include <QImage>

#include "model/CandidateFrame.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

// Throws the master grab's error, or MediaExporterError::cannotCreateImage
// when the grab is smaller than a full-resolution still (nothing is stored
// then). Runs on a worker.
QImage sourceImage(const CandidateFrame& frame, int masterWidth, int masterHeight,
                   const std::filesystem::path& cacheFolder, const MasterFrameSource& master,
                   std::stop_token stop);

} // namespace quillmark
