/*
 * Tests StudioLog's message building and recording. userMessage picks the user's sentence from a
 * file note and an exception, isOpenFailureMessage recognises such sentences, redactingApiKeys
 * blanks keys, and formatLine joins six fields with " | ". The recording tests run under a
 * temporary home: recordFailure derives domain, code and note, and appends the line to the log
 * file and an in-memory list before returning a Failure. The memory list keeps the newest lines
 * and answers when the file cannot be written or read.
 */
#include <stdexcept>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/media/MediaError.h"
#include "platform/system/grants/BookmarkError.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// A decoder failure in the media layer's error domain, with FFmpeg's code for
// invalid data and the description the test chooses.
struct DecoderError : std::runtime_error, CodedError {
    using std::runtime_error::runtime_error;
    // With both CodedError members overridden, the sentences name FFmpeg and this code, where a
    // plain std::runtime_error appears as its type name with code 0.
    std::string errorDomain() const override { return "FFmpeg"; }
    std::int64_t errorCode() const override { return -1094995529; }
};

std::string lastLine(const std::string& text) {
    // Searching from before the final character keeps a trailing newline with the last line, so
    // "a\nb\n" yields "b\n".
    const std::size_t lineBreak = text.find_last_of('\n', text.size() - 2);
    return text.substr(lineBreak == std::string::npos ? 0 : lineBreak + 1);
}

// The line without its time stamp.
std::string withoutTime(const std::string& line) {
    // The result keeps the leading " | ", which the expected lines start with, since the time
    // stamp changes on every run.
    return line.substr(line.find(" | "));
}

TEST(StudioLogMessages, UserSentencesFollowTheNoteThenTheError) {
    const std::runtime_error timedOut("Opening this master timed out after 20 seconds.");
    const DecoderError cannotOpen("Cannot Open");
    const DecoderError cannotDecode("cannot decode");
    const DecoderError ownWords("The codec is not installed.");
    const std::runtime_error empty("");
    const std::system_error posix(std::make_error_code(std::errc::io_error));
    struct Case {
        const char* name;
        std::string note;
        const std::exception* error;
        std::string sentence;
    };
    // Read in order, the note decides first: a missing, empty, truncated or index-less file gets
    // its own sentence whatever the error says. Otherwise the error's own words show, except that
    // "cannot open" or "cannot decode" in any case, or an empty description, give the generic
    // sentence with domain and code, worded around the index when one is present. No error gives
    // the could-not-read sentence.
    for (const Case& c : {
             Case{"missing", "file missing", &ownWords,
                  "The master file is no longer at the saved location."},
             Case{"empty", "0 bytes, .mov", nullptr, "The master file is empty."},
             Case{"truncated", "90 bytes, .mp4, truncated", &timedOut,
                  "This file is shorter than its header says. It looks incomplete."},
             Case{"no index", "124 bytes, .mp4, no movie index", nullptr,
                  "This file is incomplete. The movie index is missing, so Quillmark cannot open it."},
             Case{"time-out", "164 bytes, .mov, movie index present", &timedOut,
                  "Opening this master timed out after 20 seconds."},
             Case{"index present", "164 bytes, .mov, movie index present", &cannotOpen,
                  "This file has a movie index. Quillmark could not open it (FFmpeg "
                  "-1094995529). The "
                  "original was not changed."},
             Case{"no error", "", nullptr,
                  "Quillmark could not read this file. The original was not changed."},
             Case{"no error, index present", "164 bytes, .mov, movie index present", nullptr,
                  "Quillmark could not read this file. The original was not changed."},
             Case{"own description", "88 bytes, .mkv", &ownWords, "The codec is not installed."},
             Case{"Cannot Open", "", &cannotOpen,
                  "Quillmark could not open this file (FFmpeg -1094995529). The original was not "
                  "changed."},
             Case{"cannot decode in any case", "", &cannotDecode,
                  "Quillmark could not open this file (FFmpeg -1094995529). The original was not "
                  "changed."},
             Case{"empty description", "", &empty,
                  "Quillmark could not open this file (std::runtime_error 0). The original was not changed."},
             Case{"operating system error", "", &posix, posix.what()},
         }) {
        SCOPED_TRACE(c.name);
        const std::string sentence = StudioLog::userMessage(c.note, c.error);
        EXPECT_EQ(sentence, c.sentence);
    }
    // errorDetails reports a std::system_error made from std::errc as domain "POSIX" with the
    // errno value as its code.
    EXPECT_EQ(errorDetails(posix).domain, "POSIX");
    EXPECT_EQ(errorDetails(posix).code, EIO);
}

TEST(StudioLogMessages, OpenFailureSentencesAreRecognised) {
    struct Case {
        std::string text;
        bool isOpenFailure;
    };
    // A known sentence still counts with more text after it, but not without its final period, and
    // empty text never counts.
    for (const Case& c : {
             Case{"The master file is empty.", true},
             Case{"This computer cannot decode this AV1 master.", true},
             Case{"Quillmark could not convert this picture. The original file was not changed.", true},
             Case{"Quillmark could not convert this picture. The original file was not changed. Try VLC.",
                  true},
             Case{"This file has a movie index. Quillmark could not open it (X 1). The original was not "
                  "changed.",
                  true},
             Case{"Quillmark could not open this file (POSIX 5). The original was not changed.", true},
             Case{"The master file is empty", false},
             Case{"Export cancelled. Incomplete staging files were removed.", false},
             Case{"", false},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StudioLog::isOpenFailureMessage(c.text), c.isOpenFailure);
    }
}

TEST(StudioLogMessages, ApiKeysAreBlankedOut) {
    const std::string forty(40, 'a');
    struct Case {
        std::string text, expected;
    };
    // Only lower-case "sk-" followed by eight or more letters, digits, '_' or '-' is replaced:
    // seven digits stay, eight are blanked, and the '.' after forty letters ends the key.
    for (const Case& c : {
             Case{"key sk-1234567 is short", "key sk-1234567 is short"},
             Case{"key sk-12345678 ends", "key sk-redacted ends"},
             Case{"Bearer sk-" + forty + ".", "Bearer sk-redacted."},
             Case{"sk-proj_A-b9Zz12 and sk-ABCDEFGHIJ", "sk-redacted and sk-redacted"},
             Case{"SK-ABCDEFGHIJ stays", "SK-ABCDEFGHIJ stays"},
             Case{"", ""},
         }) {
        EXPECT_EQ(StudioLog::redactingApiKeys(c.text), c.expected);
    }
}

TEST(StudioLogLines, SixFieldsOnOneLine) {
    const Date at = *parseISO8601("2024-05-01T09:30:00Z");
    struct Case {
        const char* name;
        std::string step, path, domain;
        std::int64_t code;
        std::string detail, note, line;
    };
    // Each line is time, step, path, "domain code", detail and note; an empty domain still prints
    // the code, giving "|  0 |". "\r\n", "\r", "\n" and U+2028 each become one space, keys in the
    // detail are blanked, and " | " inside a field is left unescaped.
    for (const Case& c : {
             Case{"full", "open", "~/Masters/a.mov", "POSIX", 2, "No such file", "file missing",
                  "2024-05-01T09:30:00Z | open | ~/Masters/a.mov | POSIX 2 | No such file | file missing"},
             Case{"no error, no file", "job", "", "", 0, "Choose a video master before exporting.", "",
                  "2024-05-01T09:30:00Z | job |  |  0 | Choose a video master before exporting. | "},
             Case{"keys blanked in the detail", "job", "", "X", 1, "bad key sk-abcdefghijk", "",
                  "2024-05-01T09:30:00Z | job |  | X 1 | bad key sk-redacted | "},
             Case{"line breaks become spaces", "remux", "~/a\nb.mov", "X", 1,
                  "first\r\nsecond\rthird\u2028fourth", "note\n",
                  "2024-05-01T09:30:00Z | remux | ~/a b.mov | X 1 | first second third fourth | note "},
             Case{"separators inside fields stay", "open", "/srv/a | b.mov", "X", -3, "a | b", "",
                  "2024-05-01T09:30:00Z | open | /srv/a | b.mov | X -3 | a | b | "},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StudioLog::formatLine(c.step, c.path, c.domain, c.code, c.detail, c.note, at), c.line);
    }
}

class StudioLogRecording : public test::TempHomeTest {};

TEST_F(StudioLogRecording, RecordsAFailureEverywhereAndReturnsIt) {
    const fs::path gone = temp.home() / "Masters" / "gone.mov";
    // The expected detail reuses what() rather than a literal, since the system_error text
    // combines "open" with the system's wording.
    const std::system_error error(std::make_error_code(std::errc::no_such_file_or_directory), "open");

    const StudioLog::Failure failure = StudioLog::recordFailure("open", gone, &error);
    StudioLog::Failure expected;
    expected.step = "open";
    // A path under the temporary home is written with "~" in place of the home folder.
    expected.path = "~/Masters/gone.mov";
    expected.domain = "POSIX";
    expected.code = ENOENT;
    expected.underlyingMessage = error.what();
    expected.fileNote = "file missing";
    expected.message = "The master file is no longer at the saved location.";
    EXPECT_EQ(failure, expected);
    // what() gives the user sentence, not the underlying message.
    EXPECT_STREQ(failure.what(), "The master file is no longer at the saved location.");

    const std::string line =
        " | open | ~/Masters/gone.mov | POSIX 2 | " + std::string(error.what()) + " | file missing";
    const std::string file = readFileContents(temp.stateHome() / "Quillmark" / "quillmark.log");
    // The file line ends in "\n", which lastLine keeps; memory lines carry no newline.
    EXPECT_EQ(withoutTime(lastLine(file)), line + "\n");
    EXPECT_EQ(withoutTime(StudioLog::memoryLines().back()), line);
    EXPECT_EQ(StudioLog::logFileURL(), temp.stateHome() / "Quillmark" / "quillmark.log");

    // A failure already recorded is not recorded twice.
    StudioLog::record("job", gone, failure);
    EXPECT_EQ(readFileContents(StudioLog::logFileURL()), file);

    // Without a file or an error: empty path and note, the message stands in the detail.
    const auto bare = StudioLog::recordFailure("reencode", std::nullopt, nullptr);
    EXPECT_EQ(bare.path, "");
    EXPECT_EQ(bare.fileNote, "");
    EXPECT_EQ(bare.message, "Quillmark could not read this file. The original was not changed.");
    EXPECT_EQ(withoutTime(lastLine(readFileContents(StudioLog::logFileURL()))),
              " | reencode |  |  0 | Quillmark could not read this file. The original was not changed. | \n");

    // A given note wins over reading the file; paths outside home stay as they are.
    const BookmarkError stale(BookmarkError::stale);
    StudioLog::record("bookmark", fs::path("/srv/shared/master.mov"), stale);
    const auto noted =
        StudioLog::recordFailure("audio", fs::path("/srv/shared/master.mov"), &stale, "caller note");
    EXPECT_EQ(noted.fileNote, "caller note");
    // The bookmark error brings its own user sentence, and the line names the qualified type as
    // its domain.
    EXPECT_EQ(noted.message, "The saved file permission expired. Select the item again.");
    EXPECT_EQ(
        withoutTime(lastLine(readFileContents(StudioLog::logFileURL()))),
        " | audio | /srv/shared/master.mov | quillmark::BookmarkError 2 | The saved file permission expired. "
        "Select the item again. | caller note\n");
}

// A sentence written for the user that wraps the media layer's error keeps
// that error as its cause: the log line names FFmpeg's code and text, the user
// still reads the sentence.
TEST_F(StudioLogRecording, AWrappedMediaErrorIsLoggedAsTheCause) {
    constexpr int invalidData = -1094995529; // FFmpeg's code for invalid data
    const media::MediaError cause("read a packet", invalidData);
    try {
        try {
            throw cause;
        } catch (const media::MediaError&) {
            // std::throw_with_nested wraps the user sentence around the caught MediaError, which
            // stays reachable as its nested exception.
            std::throw_with_nested(
                std::runtime_error("Quillmark could not write a playable copy of this file."));
        }
    } catch (const std::exception& error) {
        const StudioLog::Failure failure = StudioLog::recordFailure("audio", std::nullopt, &error);
        // Domain and code come from the nested MediaError, the underlying message joins both texts
        // as "outer (cause)", and the user still gets the outer sentence.
        EXPECT_EQ(failure.domain, "FFmpeg");
        EXPECT_EQ(failure.code, invalidData);
        EXPECT_EQ(failure.underlyingMessage,
                  std::string("Quillmark could not write a playable copy of this file. (") + cause.what() +
                      ")");
        EXPECT_EQ(failure.message, "Quillmark could not write a playable copy of this file.");
        EXPECT_NE(lastLine(readFileContents(StudioLog::logFileURL())).find(cause.what()), std::string::npos);
    }
    // A MediaError with nothing nested has no cause to report.
    EXPECT_EQ(causeDetails(cause), std::nullopt);
}

TEST_F(StudioLogRecording, MemoryKeepsTheLast80LinesAndStandsInForAnUnreadableFile) {
    // The log folder cannot be made: every file write fails quietly.
    test::writeTextFile(temp.stateHome() / "Quillmark", "not a folder");
    for (int i = 1; i <= 81; ++i)
        StudioLog::recordFailure("job", std::nullopt, nullptr, "memory test " + std::to_string(i));

    const auto lines = StudioLog::memoryLines();
    // 81 records against a limit of 80 drop the oldest, so the list runs from "memory test 2" to
    // "memory test 81".
    ASSERT_EQ(lines.size(), StudioLog::memoryLineLimit);
    EXPECT_TRUE(lines.front().ends_with("| memory test 2"));
    EXPECT_TRUE(lines.back().ends_with("| memory test 81"));

    const std::string recent = StudioLog::recentLines(30);
    // The file being unreadable, the 30 lines come from memory, joined by 29 newlines and starting
    // at index 80 − 30 = 50.
    EXPECT_EQ(std::count(recent.begin(), recent.end(), '\n'), 29);
    EXPECT_TRUE(recent.starts_with(lines[50]));
    EXPECT_TRUE(recent.ends_with("| memory test 81"));
}

} // namespace
} // namespace quillmark
