#pragma once

// The clip writers and pack documents. The writers live in headers of their
// own (MasterSizedClip.h, SystemExport.h, SingleClipExports.h,
// PackFileHelpers.h, …); this one holds what the application model calls.

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/foundation/Uuid.h"

namespace quillmark::MediaExporter {

// The path of the motion's cached clip file: "<motionID>.mp4" in a folder
// "MotionClips" inside `folder` (without a folder: inside "Quillmark" in the
// user's cache folder). Reads the master through its readable copy when one
// can be made, reuses a usable clip file that is already there, and otherwise
// writes a master-sized clip from max(start, 0) for max(duration, 0.4)
// seconds. A clip file is reused only when it is still usable and holds the
// asked duration within 1/24 s. None when the clip could not be made or a
// stop was requested; never throws. Calls for one motion take turns.
std::optional<std::string> cachedMotionClip(const std::filesystem::path& master, const Uuid& motionID,
                                            double start, double duration,
                                            const std::optional<std::filesystem::path>& folder,
                                            std::stop_token stop = {});

} // namespace quillmark::MediaExporter
