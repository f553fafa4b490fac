#pragma once

// Every file of one motion clip: the master-sized MP4, its GIF loop and,
// when the clip asks for lyrics, an MP4 and a GIF with the lyric burned in.
// At most one clip per motion is written from the master; every later file
// is read from the clip already written (or the cached clip copied).

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "model/ExportOptions.h"
#include "model/MotionCandidate.h"
#include "model/Transcript.h"
#include "social/LyricVideo.h"

namespace quillmark::MediaExporter {

// One written file: the file, what it is ("motion_mp4", "motion_gif",
// "motion_mp4_lyrics", "motion_gif_lyrics") and the progress text that
// reports it.
struct MotionDeliverable {
    std::filesystem::path url;
    std::string kind;
    std::string detail;
    bool operator==(const MotionDeliverable&) const = default;
};

// The writers the motion deliverables call, replaceable for tests.
struct MotionWriters {
    // The motion's cached clip when it exists and is master-sized, else none.
    std::function<std::optional<std::filesystem::path>(const std::optional<std::filesystem::path>& clip,
                                                       const std::filesystem::path& master)>
        reusableClip;
    // The master's [start, start + duration] at full size, replacing `to`.
    std::function<void(const std::filesystem::path& master, double start, double duration,
                       const std::filesystem::path& to, std::stop_token stop)>
        masterSizedClip;
    // Copies `from` over `to`; false when there is no source or a file step fails.
    std::function<bool(const std::optional<std::filesystem::path>& from, const std::filesystem::path& to)>
        copyReplacing;
    // The GIF loop of a clip file's first `duration` seconds.
    std::function<void(const std::optional<std::filesystem::path>& from, const std::filesystem::path& to,
                       double duration, std::stop_token stop)>
        gif;
    // The clip with its lyric burned in.
    std::function<void(const std::filesystem::path& clip, const SocialComposer::LyricCaptions& captions,
                       CaptionFont font, const std::filesystem::path& to, double start, double duration,
                       std::stop_token stop)>
        lyricVideo;
};

// The writers of this system: reusableClipURL, exportMasterSizedClip,
// copyReplacing, writeGIF and SocialComposer::writeLyricVideo.
MotionWriters motionWriters();

// What a lyric clip of `motion` shows: the transcript line at a master time
// within 0.4 s, else the motion's own cleaned lyric.
SocialComposer::LyricCaptions lyricCaptions(const std::vector<TranscriptSegment>& transcript,
                                            const MotionCandidate& motion);

// Writes the files of one clip and returns their records in the order MP4,
// GIF, lyric MP4, lyric GIF (each only when written). Both folders are
// created first. Hidden scratch files (".<base>-gif-source.mp4" in the MP4
// folder, ".<base>-lyrics.mp4" in the GIF folder) are removed on every exit.
// Throws the first writer's error, or Cancelled when `stop` is requested
// before one of the four outputs; files already written stay.
std::vector<MotionDeliverable>
writeMotionDeliverables(const std::filesystem::path& master, const MotionCandidate& motion, double start,
                        double duration, const std::vector<TranscriptSegment>& transcript,
                        const ExportOptions& options, const std::string& baseName,
                        const std::filesystem::path& mp4Folder, const std::filesystem::path& gifFolder,
                        bool reuseCachedClip, const MotionWriters& writers, std::stop_token stop = {});

} // namespace quillmark::MediaExporter
