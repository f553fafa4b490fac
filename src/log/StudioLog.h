#pragma once

// The failure log. Every failure a user meets, and every failure to open,
// prepare or decode a file the user brought in, becomes one line of six
// fields joined by " | ":
//
//   time (ISO-8601 UTC) | step | path ("~" for home) | domain code | detail | file note
//
// The line goes to the system log, to the last 80 lines kept in memory and to
// the log file $XDG_STATE_HOME/Quillmark/quillmark.log. The master ingest
// reads the file back and relies on this layout. Every function may be
// called from any thread; none of them throws.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/IsoDate.h"

namespace quillmark::StudioLog {

// One recorded failure. As an error, its description is `message`, so a
// caller can throw it on and the common error sink does not log it twice.
struct Failure : std::exception {
    std::string step;              // "job", "open", "bookmark", "container", "remux", "reencode", "audio" …
    std::string path;              // home folder written "~"; empty without a file
    std::string domain;            // empty without an error
    std::int64_t code = 0;         // 0 without an error
    std::string underlyingMessage; // the error's description, API keys blanked out
    std::string fileNote;          // what the file's header shows; empty without a file
    std::string message;           // the sentence for the user

    const char* what() const noexcept override { return message.c_str(); }

    bool operator==(const Failure& other) const {
        return step == other.step && path == other.path && domain == other.domain && code == other.code &&
               underlyingMessage == other.underlyingMessage && fileNote == other.fileNote &&
               message == other.message;
    }
};

inline constexpr std::size_t memoryLineLimit = 80;
inline constexpr std::uintmax_t logFileCutThreshold = 400000; // bytes; a file larger than this is cut
inline constexpr std::uintmax_t logFileKeptBytes = 200000;    // at most this much is kept by a cut

// Records `error` with no file note, unless it already is a Failure.
void record(std::string_view step, const std::optional<std::filesystem::path>& url,
            const std::exception& error);

// Builds the Failure (file note from the file's header unless one is given,
// path with "~", the error's domain, code and description, the user
// sentence), writes it and returns it.
Failure recordFailure(std::string_view step, const std::optional<std::filesystem::path>& url,
                      const std::exception* error, const std::optional<std::string>& fileNote = std::nullopt);

// What the file's header shows, read without the media stack: "file missing",
// or size and extension ("1048576 bytes, .mov") followed for MP4/MOV/M4V by
// one result (", movie index present", ", no movie index", ", truncated",
// ", unrecognized container", ", unreadable").
std::string fileNote(const std::filesystem::path& url);

// The sentence shown to the user for a file note and an optional error.
std::string userMessage(std::string_view fileNote, const std::exception* error);

// `text` with every image-edit API key ("sk-" and at least 8 key characters)
// replaced by "sk-redacted".
std::string redactingApiKeys(std::string_view text);

// One log line from its fields, stamped `at`. The detail has API keys
// blanked out; a line break inside any field is written as a space, so one
// failure is always one line.
std::string formatLine(std::string_view step, std::string_view path, std::string_view domain,
                       std::int64_t code, std::string_view detail, std::string_view fileNote,
                       Date at = std::chrono::system_clock::now());

// Writes a Failure to the system log, the memory and the log file.
void write(const Failure& failure);

// Appends one line to the log file, cutting the file when it grew past the
// threshold. Appends from several threads stay whole and in one piece; every
// file error is ignored.
void appendToFile(std::string_view line);

// $XDG_STATE_HOME/Quillmark/quillmark.log (no side effect).
std::filesystem::path logFileURL();

// The last `count` non-empty lines of the log file joined by "\n"; empty when
// the file is missing or is not valid UTF-8.
std::string logFileTail(std::size_t count);

// The log file's last `count` lines, or, when that is empty, the last `count`
// lines kept in memory.
std::string recentLines(std::size_t count);

// The lines kept in memory, oldest first.
std::vector<std::string> memoryLines();

// The log block of the diagnostics text.
std::string diagnostics(std::string_view selected, std::string_view master, std::string_view masterPath,
                        std::string_view lastError);

// True for the sentences that say a master could not be opened (the
// sentences of log/FailureTexts.h).
bool isOpenFailureMessage(std::string_view text);

// True exactly for the unsupported-type sentence, the one failure whose
// notice offers the conversion steps.
bool isUnsupportedTypeMessage(std::string_view text);

} // namespace quillmark::StudioLog
