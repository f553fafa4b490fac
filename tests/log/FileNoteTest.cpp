/*
 * Tests StudioLog::fileNote, which describes a file by its byte count and lower-cased extension
 * and, for .mp4, .mov and .m4v only, walks its top-level size-and-type boxes to say whether a moov
 * box is present, absent or the file is cut short. Each case writes raw bytes into a temporary
 * folder and compares the whole note. The helpers build big-endian headers so sizes can be set
 * exactly, broken ones included. A path never written gives "file missing".
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Emits the low `bytes` bytes of value, most significant first; bigEndian(24, 4) yields 00 00 00
// 18.
std::string bigEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
    return out;
}

// A top-level box of `size` bytes in all (header included).
std::string box(const std::string& type, std::uint32_t size) {
    // A size below 8 yields the header alone rather than a wrapped-around fill length, so a box
    // can claim less than its own 8-byte header.
    return bigEndian(size, 4) + type + std::string(size >= 8 ? size - 8 : 0, '\0');
}

// A box in the 64-bit size form, `size` in all.
std::string largeBox(const std::string& type, std::uint64_t size, std::uint64_t payload) {
    // A 32-bit size of 1 selects the 16-byte header with a 64-bit size; `payload` is set apart
    // from `size`, so a box can claim more than it holds.
    return bigEndian(1, 4) + type + bigEndian(size, 8) + std::string(payload, '\0');
}

TEST(FileNote, ReadsTheTopLevelBoxesOfMoviesAndNothingOfOtherFiles) {
    test::TempDir dir;
    std::string sixteenFree;
    for (int i = 0; i < 16; ++i)
        sixteenFree += box("free", 8);
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        std::string note;
    };
    const std::string ftyp = box("ftyp", 24);
    // Traced sizes: ftyp is 24 bytes, so cut-off is 24 + 100 = 124, the overrun case 24 + 16 + 50
    // = 90 against mdat's claimed 100, and the tiny case 24 + 8 + 8 = 40 with size 4. A size of 0
    // makes mdat reach the end, so the moov after it is never reached. The notes show moov seen as
    // the 16th box but not the 17th.
    for (const Case& c : {
             Case{"empty clip with upper-case extension", "clip.MOV", "", "0 bytes, .mov"},
             Case{"five bytes", "short.mp4", "abcde", "5 bytes, .mp4, unrecognized container"},
             Case{"matroska is not read", "master.mkv", ftyp + box("mdat", 64), "88 bytes, .mkv"},
             Case{"no extension", "master", "abc", "3 bytes, ."},
             Case{"cut-off recording", "cut.mp4", ftyp + box("mdat", 100), "124 bytes, .mp4, no movie index"},
             Case{"whole movie", "whole.m4v", ftyp + box("moov", 40) + box("mdat", 100),
                  "164 bytes, .m4v, movie index present"},
             Case{"index at the end", "late.mov", ftyp + box("mdat", 100) + box("moov", 40),
                  "164 bytes, .mov, movie index present"},
             Case{"box runs past the end after a moov", "past.mp4",
                  ftyp + box("moov", 16) + box("mdat", 100).substr(0, 50), "90 bytes, .mp4, truncated"},
             Case{"box smaller than its header", "tiny.mp4",
                  ftyp + bigEndian(4, 4) + "free" + std::string(8, '\0'), "40 bytes, .mp4, truncated"},
             Case{"moov as 16th box is seen", "sixteen.mp4",
                  sixteenFree.substr(8) + box("moov", 8) + box("free", 8),
                  "136 bytes, .mp4, movie index present"},
             Case{"moov as 17th box is not seen", "seventeen.mp4", sixteenFree + box("moov", 8),
                  "136 bytes, .mp4, unrecognized container"},
             Case{"size 0 covers the whole file", "zero.mov",
                  bigEndian(0, 4) + "mdat" + std::string(40, '\0') + box("moov", 8),
                  "56 bytes, .mov, no movie index"},
             Case{"64-bit size is followed", "large.mp4", largeBox("mdat", 24, 8) + box("moov", 8),
                  "32 bytes, .mp4, movie index present"},
             Case{"64-bit size past 64 bits", "huge.mp4", ftyp + largeBox("mdat", 0xFFFFFFFFFFFFFFF0ULL, 8),
                  "48 bytes, .mp4, truncated"},
             Case{"64-bit size cut short", "short64.mp4", bigEndian(1, 4) + "mdat" + "1234",
                  "12 bytes, .mp4, truncated"},
             Case{"eight bytes left after a box are walked", "trailer.mp4", ftyp + box("moov", 8),
                  "32 bytes, .mp4, movie index present"},
         }) {
        // All cases share one loop, so the trace names the failing one.
        SCOPED_TRACE(c.name);
        const fs::path path = test::writeTextFile(dir.path() / c.file, c.bytes);
        EXPECT_EQ(StudioLog::fileNote(path), c.note);
    }
    EXPECT_EQ(StudioLog::fileNote(dir.path() / "moved-away.mov"), "file missing");
}

} // namespace
} // namespace quillmark
