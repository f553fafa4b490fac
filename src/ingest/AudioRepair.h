#pragma once

// A playable copy of an MP4/MOV master whose sound the players do not take:
// the picture packets go across untouched, MPEG layer audio is decoded and
// encoded to AAC, AAC is passed through with a configuration rebuilt from the
// file's own descriptors. Every other codec is refused with its name. The copy
// is written under a temporary name beside the destination and moved into
// place only when its sound decodes; the source is never changed.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "ingest/MovieAudio.h"

namespace quillmark {

class MovieAudioRepairError : public std::runtime_error {
  public:
    enum class Case { unreadable, failed };

    // The sound's codec cannot be made playable; `codec` names it.
    static MovieAudioRepairError unreadable(const std::string& codec);
    // The copy could not be made; `message` is the sentence shown.
    static MovieAudioRepairError failed(const std::string& message);

    Case kind() const { return kind_; }
    // unreadable: the codec name; failed: the message.
    const std::string& detail() const { return detail_; }

  private:
    MovieAudioRepairError(Case kind, std::string detail, const std::string& sentence);
    Case kind_;
    std::string detail_;
};

namespace MovieAudioRepair {

using Progress = std::function<void(double)>;

// Fractions: 0.05 once MPEG audio is extracted, 0.05 to 0.9 while the
// picture is copied, 1.0 when the copy is in place. Throws
// MovieAudioRepairError (with the media layer's MediaError nested inside
// when that was the cause), Cancelled when `stop` was requested, MediaError or the
// file system's error when the source cannot be read. A failed or cancelled
// repair leaves nothing at the destination or beside it.
void repair(const std::filesystem::path& source, const std::filesystem::path& destination,
            const Progress& progress = {}, std::stop_token stop = {});

// The two codec paths, writing the copy straight to `destination` (the caller
// removes it on failure).
void repairMPEG(const std::filesystem::path& source, const MovieAudioTrack& track,
                const std::filesystem::path& destination, const Progress& progress, std::stop_token stop);
void repairAAC(const std::filesystem::path& source, const MovieAudioTrack& track,
               const std::filesystem::path& destination, const Progress& progress, std::stop_token stop);

// The copy lists a picture and a sound track and its first second of sound decodes.
bool verifyCopy(const std::filesystem::path& copy);

} // namespace MovieAudioRepair

} // namespace quillmark
