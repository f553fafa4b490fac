#pragma once

// The picture a still card shows: the version asked for, else the rescued
// file, else the thumbnail (or its full copy when the thumbnail is stale),
// and as a last resort a grab from the master that becomes the still's
// on-demand thumbnail.

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include <QImage>

#include "model/CandidateFrame.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

// Keeps a grabbed picture as the still's on-demand thumbnail and gives the
// still's thumbnail path afterwards (none when the still is gone).
using OnDemandThumbnailStore = std::function<std::optional<std::string>(const QImage& grabbed)>;

// The thumbnail branch of cardPicture. Runs on a worker; Cancelled when
// `stop` is requested while the master is asked.
std::optional<QImage> stillThumbnailPicture(const CandidateFrame& frame, const MasterFrameSource& master,
                                            const OnDemandThumbnailStore& storeOnDemand,
                                            std::stop_token stop);

// A version path equal to the thumbnail's reads the thumbnail and never the
// rescued file. Runs on a worker.
std::optional<QImage> cardPicture(const CandidateFrame& frame, const std::optional<std::string>& versionPath,
                                  const MasterFrameSource& master,
                                  const OnDemandThumbnailStore& storeOnDemand, std::stop_token stop);

} // namespace quillmark
