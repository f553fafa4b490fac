/*
 * Writes the files of one motion in a fixed order (plain MP4, plain GIF, lyric MP4, lyric GIF)
 * through a MotionWriters table whose standard entries are the real clip, GIF and lyric writers.
 * One working clip (the MP4 just written, a scratch export or the reused cached clip) feeds every
 * later file, so a new clip is cut from the master at most once per call. Scratch outputs are held
 * in ScratchFile objects for the whole call, and checkStop runs before each output so a stop
 * throws Cancelled between steps.
 */
#include "export/clips/MotionDeliverables.h"

#include <system_error>

#include "analysis/audio/LyricLines.h"
#include "export/clips/GifLoop.h"
#include "export/clips/MasterSizedClip.h"
#include "export/clips/MediaExporterError.h"
#include "export/clips/PackFileHelpers.h"
#include "model/FileNames.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ScratchFile.h"
#include "social/CaptionLine.h"

namespace quillmark::MediaExporter {

namespace {

// Seconds of slack given to lyricText when a master time is matched against the transcript's
// lines.
constexpr double kLyricTolerance = 0.4;

} // namespace

// The masterSizedClip entry turns start and duration into a range through clampedClipRange before
// exporting; the gif and lyric entries only forward their arguments and move the stop token on.
MotionWriters motionWriters() {
    MotionWriters writers;
    writers.reusableClip = reusableClipURL;
    writers.masterSizedClip = [](const std::filesystem::path& master, double start, double duration,
                                 const std::filesystem::path& to, std::stop_token stop) {
        exportMasterSizedClip(master, clampedClipRange(start, duration), to, std::move(stop));
    };
    writers.copyReplacing = copyReplacing;
    writers.gif = [](const std::optional<std::filesystem::path>& from, const std::filesystem::path& to,
                     double duration,
                     std::stop_token stop) { writeGIF(from, to, duration, std::move(stop)); };
    writers.lyricVideo = [](const std::filesystem::path& clip, const SocialComposer::LyricCaptions& captions,
                            CaptionFont font, const std::filesystem::path& to, double start, double duration,
                            std::stop_token stop) {
        SocialComposer::writeLyricVideo(clip, captions, font, to, start, duration, std::move(stop));
    };
    return writers;
}

SocialComposer::LyricCaptions lyricCaptions(const std::vector<TranscriptSegment>& transcript,
                                            const MotionCandidate& motion) {
    // The transcript is captured by value, so the caption function keeps working after the
    // caller's vector is gone; the second member is the fallback text, the motion's lyric after
    // cleanCaptionLine.
    return {[transcript](double seconds) { return lyricText(seconds, transcript, kLyricTolerance); },
            cleanCaptionLine(motion.lyric)};
}

std::vector<MotionDeliverable>
writeMotionDeliverables(const std::filesystem::path& master, const MotionCandidate& motion, double start,
                        double duration, const std::vector<TranscriptSegment>& transcript,
                        const ExportOptions& options, const std::string& baseName,
                        const std::filesystem::path& mp4Folder, const std::filesystem::path& gifFolder,
                        bool reuseCachedClip, const MotionWriters& writers, std::stop_token stop) {
    // Every writer slot is checked before any folder is made, so a partly filled table fails at
    // once with cannotCreateExporter instead of calling an empty std::function halfway through.
    if (!writers.reusableClip || !writers.masterSizedClip || !writers.copyReplacing || !writers.gif ||
        !writers.lyricVideo)
        throw MediaExporterError::cannotCreateExporter();
    std::filesystem::create_directories(mp4Folder);
    std::filesystem::create_directories(gifFolder);

    // With reuse turned off, cached stays empty and every file below is written fresh from the
    // master.
    const std::optional<std::filesystem::path> cached =
        reuseCachedClip ? writers.reusableClip(motion.existingFileURL(), master) : std::nullopt;
    const ScratchFile gifSource(mp4Folder / ("." + baseName + "-gif-source.mp4"));
    const ScratchFile lyricScratch(gifFolder / ("." + baseName + "-lyrics.mp4"));
    // The clip file later steps read from; set once the MP4 or a scratch clip has been written,
    // and never set when the cached clip is only copied.
    std::optional<std::filesystem::path> working;
    std::vector<MotionDeliverable> records;

    const std::filesystem::path mp4 = mp4Folder / (baseName + ".mp4");
    const std::filesystem::path gif = gifFolder / (baseName + ".gif");
    if (options.includeMP4) {
        checkStop(stop);
        // When the copy returns false (no cached clip, or removing or copying failed) the clip is
        // exported from the master into the same mp4 path; only the progress text differs between
        // the two records.
        if (cached && writers.copyReplacing(cached, mp4)) {
            working = mp4;
            records.push_back({mp4, "motion_mp4", "Copying clips"});
        } else {
            writers.masterSizedClip(master, start, duration, mp4, stop);
            working = mp4;
            records.push_back({mp4, "motion_mp4", "Exporting high-resolution clips"});
        }
    }
    if (options.includeGIF) {
        checkStop(stop);
        // A GIF beside a cached clip that the probe refused is never copied.
        if (cached && writers.copyReplacing(motion.gifURL(), gif)) {
            records.push_back({gif, "motion_gif", "Copying GIF loops"});
        } else {
            // The MP4 just written is preferred to the cached clip; only when neither exists (for
            // example GIF only with reuse off) is a clip exported from the master into the hidden
            // gif-source scratch file.
            std::optional<std::filesystem::path> source = working ? working : cached;
            if (!source) {
                writers.masterSizedClip(master, start, duration, gifSource.path(), stop);
                working = gifSource.path();
                source = working;
            }
            writers.gif(source, gif, duration, stop);
            records.push_back({gif, "motion_gif", "Writing GIF loops"});
        }
    }
    if (motion.includeLyrics && (options.includeMP4 || options.includeGIF)) {
        // By this point at least one of working and cached holds a path: an MP4 sets working, and
        // a GIF-only run either copied from a cached clip or left working set, so cached is
        // dereferenced only when it has a value.
        const std::filesystem::path lyricSource = working ? *working : *cached;
        const SocialComposer::LyricCaptions captions = lyricCaptions(transcript, motion);
        // The lyric GIF's name is derived from the plain GIF's file name through
        // lyricClipFileName.
        const std::filesystem::path lyricGif = gifFolder / lyricClipFileName(gif.filename());
        // With MP4 asked for, the lyric MP4 is a kept output and the lyric GIF is made from it, so
        // the lyric is burned only once.
        if (options.includeMP4) {
            checkStop(stop);
            const std::filesystem::path lyricMp4 = mp4Folder / lyricClipFileName(mp4.filename());
            writers.lyricVideo(lyricSource, captions, motion.captionFont, lyricMp4, start, duration, stop);
            records.push_back({lyricMp4, "motion_mp4_lyrics", "Burning lyrics on clips"});
            if (options.includeGIF) {
                checkStop(stop);
                writers.gif(lyricMp4, lyricGif, duration, stop);
                records.push_back({lyricGif, "motion_gif_lyrics", "Writing lyric GIF loops"});
            }
        } else {
            // GIF only: the lyric video goes to the hidden scratch file, which only feeds the
            // lyric GIF and gets no record of its own.
            checkStop(stop);
            writers.lyricVideo(lyricSource, captions, motion.captionFont, lyricScratch.path(), start,
                               duration, stop);
            writers.gif(lyricScratch.path(), lyricGif, duration, stop);
            records.push_back({lyricGif, "motion_gif_lyrics", "Writing lyric GIF loops"});
        }
    }
    return records;
}

} // namespace quillmark::MediaExporter
