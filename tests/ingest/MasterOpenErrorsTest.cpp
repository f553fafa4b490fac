/*
 * Checks how MasterOpen reads failures. isCannotOpenError is tried on real probe exceptions and on
 * plain messages. openFailureMessage picks a user sentence from codec markers found in a file's
 * bytes, and failureMessage picks one from given text. The error types for timeouts and conversion
 * limits must reach the failure log with their domain, code and sentence.
 */
#include "ingest/MasterOpenErrors.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/foundation/ErrorDetails.h"
#include "ingest/IngestFiles.h"
#include "platform/media/AssetProbe.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

// Returns what the asset probe threw, or null when it succeeded. The loop below asserts non-null,
// so each file used here must fail to probe.
std::exception_ptr probeError(const std::filesystem::path& file) {
    try {
        media::probeAsset(file);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(MasterOpenErrors, RecognisesErrorsOfFilesThatCannotBeOpened) {
    test::TempDir dir;
    const auto text = test::writeTextFile(dir.path() / "notes.mp4", "not a movie at all");
    // Labelled below as a truncated header: a few bytes that the probe must fail on.
    const auto matroska = test::writeBytes(dir.path() / "a.mkv", {0x1A, 0x45, 0xDF, 0xA3, 0x84, 0x42, 0x82,
                                                                  0x81, 'w', 0x18, 0x53, 0x80, 0x67, 0x80});
    struct Case {
        std::string label;
        std::exception_ptr error;
        bool cannotOpen;
    };
    // The description rows show that the text is trimmed and compared in any case against a whole
    // phrase. " Cannot Decode\n" and "cannot open" match, but a longer sentence starting with
    // "Cannot Open" does not. A missing file is not a cannot-open error.
    const Case cases[] = {
        {"not a movie", probeError(text), true},
        {"truncated header", probeError(matroska), true},
        {"missing file", probeError(dir.path() / "missing.mp4"), false},
        {"description Cannot Decode", std::make_exception_ptr(std::runtime_error(" Cannot Decode\n")), true},
        {"description in any case", std::make_exception_ptr(std::runtime_error("cannot open")), true},
        {"other description", std::make_exception_ptr(std::runtime_error("Cannot Open the file")), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.error) << c.label;
        try {
            // Rethrowing turns the stored exception_ptr back into a std::exception that
            // isCannotOpenError can take.
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            EXPECT_EQ(MasterOpen::isCannotOpenError(error), c.cannotOpen) << c.label << ": " << error.what();
        }
    }
}

TEST(MasterOpenErrors, ChoosesTheSentenceFromTheFirstMebibyte) {
    test::TempDir dir;
    auto bytes = [](std::string text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    struct Case {
        std::string name, contents, expected;
    };
    // A webm with a V_VP8 marker gets the conversion sentence. av01 or V_AV1 gets the AV1
    // sentence. An avc1 file gets the general unreadable sentence.
    const Case cases[] = {
        {"a.webm", "....webm....V_VP8....",
         "Quillmark could not convert this picture. The original file was not changed."},
        {"b.mp4", "....ftypisom....av01....", "This computer cannot decode this AV1 master."},
        {"c.mkv", "....V_AV1....", "This computer cannot decode this AV1 master."},
        {"d.mp4", "....ftypisom....avc1....",
         "Quillmark could not read this file. The original was not changed."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MasterOpen::openFailureMessage(test::writeBytes(dir.path() / c.name, bytes(c.contents))),
                  c.expected)
            << c.name;
    // A missing file throws nothing here and gets the unreadable sentence.
    EXPECT_EQ(MasterOpen::openFailureMessage(dir.path() / "missing.mp4"),
              "Quillmark could not read this file. The original was not changed.");
    // Codec identifiers count only when exact.
    EXPECT_EQ(MasterOpen::failureMessage("V_VP9 ", false),
              "Quillmark could not read this file. The original was not changed.");
}

TEST(MasterOpenErrors, TimeOutAndLimitSentencesReachTheFailureLogAsCodedErrors) {
    const auto timedOut = MediaCompatibilityError::probeTimedOut();
    EXPECT_STREQ(timedOut.what(),
                 "Opening this master timed out. The file is still usable — try the still again.");
    // The timeout error is logged under domain "MediaCompatibilityError" with code 0 and its
    // sentence as the message.
    EXPECT_EQ(errorDetails(timedOut), (ErrorDetails{"MediaCompatibilityError", 0, timedOut.what()}));
    const auto limit = PictureConvertLimit::useVLC();
    EXPECT_STREQ(limit.what(),
                 "This file type isn't supported. Convert it to H.264 video and AAC audio in an MP4, "
                 "then bring that file back. The original file was not changed.");
    EXPECT_EQ(errorDetails(limit).domain, "PictureConvertLimit");
    // Two Failures built from the same text compare equal.
    EXPECT_EQ(MasterOpen::Failure("a"), MasterOpen::Failure("a"));
}

} // namespace
} // namespace quillmark
