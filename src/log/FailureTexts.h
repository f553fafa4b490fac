#pragma once

// The texts of a master that did not open: the file notes the failure log
// writes (fileNote) and looks for again (userMessage), and the open-failure
// sentences the user reads. The log writes some of the sentences itself; the
// ingest's open, conversion and time-out errors write the others. Rules read
// them back: isOpenFailureMessage clears a stale one, userMessage passes a
// time-out on, and the notice banner offers the conversion steps for the
// unsupported-type sentence. Writers and rules take them from here.

#include <string_view>

namespace quillmark::FailureTexts {

// --- File notes: "file missing", or "<size> bytes, .<extension>" and, for the
// MP4 family, ", " and one result. ---
inline constexpr std::string_view fileMissingNote = "file missing";
// The size part of the note of an empty file.
inline constexpr std::string_view emptyFileNote = "0 bytes";
inline constexpr std::string_view movieIndexPresentNote = "movie index present";
inline constexpr std::string_view noMovieIndexNote = "no movie index";
inline constexpr std::string_view truncatedNote = "truncated";
inline constexpr std::string_view unrecognizedContainerNote = "unrecognized container";
inline constexpr std::string_view unreadableNote = "unreadable";

// --- Open-failure sentences, each shown as it stands. ---
inline constexpr std::string_view cannotReadFile =
    "Quillmark could not read this file. The original was not changed.";
inline constexpr std::string_view cannotConvertPicture =
    "Quillmark could not convert this picture. The original file was not changed.";
inline constexpr std::string_view unsupportedType =
    "This file type isn't supported. Convert it to H.264 video and AAC audio in an MP4, then bring that file "
    "back. The original file was not changed.";
inline constexpr std::string_view cannotDecodeAV1 = "This computer cannot decode this AV1 master.";
inline constexpr std::string_view masterFileGone = "The master file is no longer at the saved location.";
inline constexpr std::string_view masterFileEmpty = "The master file is empty.";
inline constexpr std::string_view movieIndexMissing =
    "This file is incomplete. The movie index is missing, so Quillmark cannot open it.";
inline constexpr std::string_view fileTruncated =
    "This file is shorter than its header says. It looks incomplete.";

// --- Open-failure sentences that carry the error's domain and code, and the
// openings that recognise them. The conversion failure with a detail is
// cannotConvertPicture, a blank and the detail. ---
inline constexpr std::string_view movieIndexFailureFormat =
    "This file has a movie index. Quillmark could not open it ({} {}). The original was not changed.";
inline constexpr std::string_view movieIndexFailureOpening = "This file has a movie index.";
static_assert(movieIndexFailureFormat.starts_with(movieIndexFailureOpening));
inline constexpr std::string_view cannotOpenFormat =
    "Quillmark could not open this file ({} {}). The original was not changed.";
inline constexpr std::string_view cannotOpenOpening = "Quillmark could not open this file (";
static_assert(cannotOpenFormat.starts_with(cannotOpenOpening));

// --- The probe's time-out, passed on as it stands. ---
inline constexpr std::string_view openTimedOut =
    "Opening this master timed out. The file is still usable \u2014 try the still again.";
inline constexpr std::string_view openTimedOutOpening = "Opening this master timed out";
static_assert(openTimedOut.starts_with(openTimedOutOpening));

} // namespace quillmark::FailureTexts
