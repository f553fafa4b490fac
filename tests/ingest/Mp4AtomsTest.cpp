/*
 * Tests the MovieAudioRepair atom readers against byte layouts built with the Mp4Builder helpers.
 * readMovieHeader is given a file path and returns the whole movie atom, header included, or
 * nothing. The fixture writes each layout to a temporary file first. atoms walks the atoms of one
 * byte range into Atom records, findAtom searches such a list including wave atoms nested inside
 * it, and timescale reads the time scale from a header atom in that list.
 */
#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "ingest/Mp4Atoms.h"
#include "support/Mp4Builder.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test::mp4;
namespace repair = MovieAudioRepair;

class Mp4AtomsTest : public ::testing::Test {
  protected:
    // Every call writes to the same movie.mp4 in the fixture's directory, so each call replaces
    // the file the previous call read.
    std::optional<Bytes> movieHeaderOf(const Bytes& bytes) {
        return repair::readMovieHeader(test::writeBytes(dir.path() / "movie.mp4", bytes));
    }
    test::TempDir dir;
};

TEST_F(Mp4AtomsTest, FindsTheMovieAtomBehindOtherAtoms) {
    const Bytes movie = moov(atom("trak", {}));
    const Bytes ftyp = atom("ftyp", code("isomiso2"));
    // The first layout puts the movie atom after an mdat with a 64-bit size, so the scan has to
    // honour the extended size field to land on it.
    EXPECT_EQ(movieHeaderOf(join({ftyp, atom64("mdat", Bytes(5000, 7)), movie})), movie);
    EXPECT_EQ(movieHeaderOf(join({ftyp, movie, atom("mdat", Bytes(10, 0))})), movie) << "faststart layout";

    // A movie atom whose size runs to the end of the file (size 0).
    const Bytes toEnd = join({u32(0), code("moov"), mvhd(600)});
    EXPECT_EQ(movieHeaderOf(join({ftyp, toEnd})), toEnd);
}

TEST_F(Mp4AtomsTest, GivesNothingForDamagedTopLevels) {
    const Bytes ftyp = atom("ftyp", code("isom"));
    const Bytes movie = moov({});
    // Each layout must give no header at all, not a partial one; the name of each case is printed
    // when it fails.
    const std::pair<const char*, Bytes> cases[] = {
        {"shorter than 8 bytes", Bytes{0, 0, 0, 8, 'f', 't'}},
        {"no movie atom", join({ftyp, atom("mdat", Bytes(20, 0))})},
        {"size below 8", join({u32(4), code("free"), movie})},
        {"64-bit size below 16", join({u32(1), code("mdat"), u64(8), movie})},
        {"ends inside the scan", join({ftyp, u32(100), code("mdat"), Bytes(10, 0)})},
        {"truncated 64-bit header", join({ftyp, u32(1), code("mdat")})},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(movieHeaderOf(bytes)) << name;
    // A path that does not exist gives an empty result as well.
    EXPECT_FALSE(repair::readMovieHeader(dir.path() / "missing.mp4"));
}

TEST_F(Mp4AtomsTest, RefusesAMovieAtomOverSixtyFourMebibytes) {
    const auto head = [](std::uint64_t size) {
        return join({atom("ftyp", code("isom")), u32(size), code("moov")});
    };
    const std::uint64_t cap = repair::maxMovieAtomBytes;
    // Both files are cap + 64 bytes long, so a movie atom one byte over the cap would fit in the
    // file and is still refused by its claimed size.
    EXPECT_FALSE(repair::readMovieHeader(test::writeSparse(dir.path() / "big.mp4", head(cap + 1), cap + 64)));
    const auto atCap =
        repair::readMovieHeader(test::writeSparse(dir.path() / "cap.mp4", head(cap), cap + 64));
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->size(), cap);
    // A movie atom claiming more than the file holds reads what is there.
    const auto cut =
        repair::readMovieHeader(test::writeBytes(dir.path() / "cut.mp4", join({head(5000), Bytes(12, 1)})));
    ASSERT_TRUE(cut);
    // head(5000) is a 12-byte ftyp plus an 8-byte moov header, and 12 more bytes follow, so the
    // file is 32 bytes and the movie atom from offset 12 yields 32 - 12 = 20 bytes.
    EXPECT_EQ(cut->size(), 20u);
}

TEST_F(Mp4AtomsTest, AtomWalkStopsAtTheFirstMalformedAtom) {
    const Bytes data =
        join({atom("free", Bytes(4, 0)), atom64("skip", Bytes(2, 0)), u32(0), code("last"), Bytes(3, 0)});
    const auto list = repair::atoms(data, 0, data.size());
    ASSERT_EQ(list.size(), 3u);
    // Atom holds type, start, end, payload start and payload end: the 4-byte free payload gives 0,
    // 12, 8, 12, and the 64-bit skip atom has a 16-byte header, so 12, 28, 30.
    EXPECT_EQ(list[0], (repair::Atom{"free", 0, 12, 8, 12}));
    EXPECT_EQ(list[1], (repair::Atom{"skip", 12, 30, 28, 30}));
    EXPECT_EQ(list[2], (repair::Atom{"last", 30, 41, 38, 41})) << "size 0 runs to the limit";

    // The declared size 7 is below the 8-byte header, so the walk stops there and the free atom
    // after it is never listed.
    const Bytes broken = join({atom("free", {}), u32(7), code("bad!"), atom("free", {})});
    EXPECT_EQ(repair::atoms(broken, 0, broken.size()).size(), 1u);
    const Bytes pastLimit = join({atom("free", {}), atom("mdat", Bytes(10, 0))});
    // With the limit one byte short, mdat (8 + 10 bytes) would run past it and is left out.
    EXPECT_EQ(repair::atoms(pastLimit, 0, pastLimit.size() - 1).size(), 1u);
    const Bytes notAscii = join({u32(8), Bytes{0xA9, 'n', 'a', 'm'}});
    // A type code holding a non-ASCII byte still yields an atom, with an empty type string.
    EXPECT_EQ(repair::atoms(notAscii, 0, 8).at(0).type, "");
}

TEST_F(Mp4AtomsTest, FindAtomLooksInsideNestedWaveAtoms) {
    // 2000 levels of wave atoms put esds far below the top-level list, and findAtom still has to
    // reach it.
    Bytes nested = atom("esds", Bytes(5, 1));
    for (int i = 0; i < 2000; ++i)
        nested = atom("wave", nested);
    const Bytes data = join({atom("frma", code("mp4a")), nested});
    const auto found = repair::findAtom("esds", repair::atoms(data, 0, data.size()), data);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->payloadEnd - found->payloadStart, 5u);
    EXPECT_FALSE(repair::findAtom("chan", repair::atoms(data, 0, data.size()), data));
}

TEST_F(Mp4AtomsTest, TimeScalesOfBothHeaderVersions) {
    // Version 0 and version 1 mdhd, an mvhd, and a zero-filled mdhd body that must give 0.
    for (const auto& [bytes, expected] :
         {std::pair{mdhd(48000, 0), 48000u}, std::pair{mdhd(44100, 1), 44100u}, std::pair{mvhd(600), 600u},
          std::pair{fullAtom("mdhd", 0, Bytes(11, 0)), 0u}}) {
        const auto list = repair::atoms(bytes, 0, bytes.size());
        EXPECT_EQ(repair::timescale(list.front(), bytes), expected);
    }
    // With no atom the time scale is 0.
    EXPECT_EQ(repair::timescale(std::nullopt, {}), 0u);
}

} // namespace
} // namespace quillmark
