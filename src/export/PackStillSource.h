#pragma once

// The picture of one still for the content pack, from the cheapest good
// source: a saved full-resolution still, a frame of the master, a fresh grab
// of the master, and last the still's creative upscale file.

#include <optional>

#include <QImage>

#include "export/PackExportRun.h"
#include "export/PackFileHelpers.h"
#include "model/CandidateFrame.h"

namespace quillmark::MediaExporter {

struct StillSource {
    QImage picture;
    double sourceTime = 0;       // the time the picture shows, at 1/600 s unless the master said
    bool savedPicture = false;   // a picture already saved for the still
    bool rescuedPicture = false; // the still's creative upscale file
};

// The still's picture, or none when no source gives one (a preview-sized
// picture never counts). Frames taken from the master that are full
// resolution are kept as the still's saved full still for later exports.
// `frames` is the export's one generator on the readable master; it is used
// only when the master has a video track.
std::optional<StillSource> stillSource(const PackExportRun& run, const CandidateFrame& still,
                                       FrameGenerator& frames);

} // namespace quillmark::MediaExporter
