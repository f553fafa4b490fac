#pragma once

// The one way to a file the media stack reads for a master the user picked:
// the master itself, or a proxy in the cache folder ("copy" for a Matroska
// remux, "encode" for a VP8/VP9 picture encoded again, "audio" for a movie
// whose sound was made playable). One preparation runs per master state; its
// proxy is reused in later runs while it still reads. The master is only read.

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "ingest/PreparationStage.h"

namespace quillmark::MasterOpen {

// Called from any thread (the preparation's or a writer thread), never after
// readableURL has returned.
using StageProgress = std::function<void(const PreparationStage&, double)>;
// Writes `proxy` from `master`; polls `stop` and throws Cancelled once it is
// requested, leaving no partial proxy behind.
using Converter = std::function<void(const std::filesystem::path& master, const std::filesystem::path& proxy,
                                     const std::function<void(double)>& progress, std::stop_token stop)>;

// The conversions a preparation runs. Without an audio repair, an MP4/MOV
// whose MPEG or AAC sound does not play is reported as unplayable and read
// from the master itself.
struct Converters {
    Converter remux;
    Converter reencode;
    Converter repairAudio;
    static Converters standard();
};

// Throws the file system's error when the master's attributes cannot be read,
// StudioLog::Failure for a master that cannot be made readable or a failed
// conversion, PictureConvertLimit after two failed picture conversions of one
// file state, Cancelled when the conversion was cancelled or `stop` ended the wait.
// The preparation runs while at least one caller waits for it: once every
// caller of the master has stopped waiting, the conversion is stopped and its
// partial proxy removed.
std::filesystem::path readableURL(const std::filesystem::path& master,
                                  const std::optional<std::filesystem::path>& cacheFolder,
                                  const StageProgress& progress = {},
                                  const Converters& converters = Converters::standard(),
                                  std::stop_token stop = {});

// "<cache folder, else the user's Caches/Quillmark>/Proxies/<key>-<mode>.mp4";
// the folder is made when missing. Throws when the key cannot be computed.
std::filesystem::path proxyURL(const std::filesystem::path& master,
                               const std::optional<std::filesystem::path>& cacheFolder,
                               const std::string& modeWord);

} // namespace quillmark::MasterOpen
