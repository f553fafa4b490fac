/*
 * Checks the file helpers around vocal stems, all inside a temporary home. These cover the
 * per-project cache folder and its removal, and how user-given paths are trimmed and resolved.
 * They also cover how audio files and stem names are recognised, and the order in which a song
 * file or a stem file is looked for.
 */
#include <gtest/gtest.h>

#include "analysis/audio/VocalStemSplitter.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace VocalStemSplitter;

// The fixture points the home and cache folders into a temporary folder, which temp exposes.
class StemFilesTest : public test::TempHomeTest {};

// The id is written in upper case under the cache home, and asking for the folder does not create
// it. A project's folder is the one for its id.
TEST_F(StemFilesTest, CacheFolderIsTheProjectsUpperCaseIdUnderTheUsersCache) {
    const Uuid id = *Uuid::fromString("0f8e2c1a-1b2c-4d5e-8f90-a1b2c3d4e5f6");
    EXPECT_EQ(cacheFolder(id), temp.cacheHome() / "Quillmark/Stems/0F8E2C1A-1B2C-4D5E-8F90-A1B2C3D4E5F6");
    EXPECT_FALSE(fs::exists(cacheFolder(id))); // nothing is created
    QuillmarkProject project;
    EXPECT_EQ(cacheFolder(project), cacheFolder(project.id));
}

// Nested files go along with the folder, and another project's stems stay. A second removal of the
// same folder raises no error.
TEST_F(StemFilesTest, RemovingCachedStemsTakesTheWholeFolderAndIgnoresAMissingOne) {
    const Uuid id = Uuid::random();
    test::writeTextFile(cacheFolder(id) / "vocals.wav", "x");
    test::writeTextFile(cacheFolder(id) / "deeper/instrumental.wav", "x");
    const fs::path other = test::writeTextFile(cacheFolder(Uuid::random()) / "vocals.wav", "x");
    removeCachedStems(id);
    EXPECT_FALSE(fs::exists(cacheFolder(id)));
    EXPECT_TRUE(fs::exists(other));
    removeCachedStems(id); // already gone: no error
    EXPECT_FALSE(cachedStems(id).has_value());
}

// Surrounding whitespace, including a newline, is trimmed, and "." and ".." parts are resolved
// before the comparison. A folder, a missing file or a blank string gives nothing.
TEST_F(StemFilesTest, ExistingFileTrimsStandardisesAndRefusesFolders) {
    const fs::path file = test::writeTextFile(temp.home() / "songs/a.wav", "x");
    EXPECT_EQ(existingFile("  " + file.string() + "\n"), file);
    EXPECT_EQ(existingFile((temp.home() / "songs/../songs/./a.wav").string()), file);
    EXPECT_FALSE(existingFile((temp.home() / "songs").string()));
    EXPECT_FALSE(existingFile((temp.home() / "songs/missing.wav").string()));
    EXPECT_FALSE(existingFile(" \t\n"));
}

// Extensions match in any case. An mp4 counts only as an "-audio" proxy, and "x.wav.txt" fails
// because only its last extension is read.
TEST_F(StemFilesTest, AudioFilesAreKnownByExtensionOrAudioProxyName) {
    for (const char* path : {"/a/b.WAV", "x.m4a", "x.mp3", "x.aac", "x.caf", "x.AIFF", "x.aif", "x.flac",
                             "/cache/Proxies/KEY-audio.mp4"})
        EXPECT_TRUE(isAudioFile(path)) << path;
    for (const char* path : {"x.mp4", "x.mov", "audio", "x.wav.txt", ""})
        EXPECT_FALSE(isAudioFile(path)) << path;
}

// The order of checks is the stored path, then the second path, then the candidate path, which
// must also be an audio file. After those comes the fallback.
TEST_F(StemFilesTest, SongFileTakesTheFirstCandidateThatIsThere) {
    const fs::path stored = test::writeTextFile(temp.home() / "stored.m4a", "x");
    const fs::path second = test::writeTextFile(temp.home() / "second.m4a", "x");
    const fs::path preview = test::writeTextFile(temp.home() / "preview.mp3", "x");
    const fs::path movie = test::writeTextFile(temp.home() / "preview.mov", "x");
    const std::string gone = (temp.home() / "gone.m4a").string();

    SongFileCandidates candidates;
    candidates.storedPath = stored.string();
    candidates.secondPath = second.string();
    EXPECT_EQ(songFile(candidates), stored);

    candidates.storedPath = gone;
    EXPECT_EQ(songFile(candidates), second);

    candidates.secondPath = std::nullopt;
    candidates.candidatePath = movie.string(); // not an audio file: skipped
    EXPECT_FALSE(songFile(candidates));
    candidates.candidatePath = preview.string();
    EXPECT_EQ(songFile(candidates), preview);

    // The fallback is taken unchecked, only when allowed and not blank.
    candidates.candidatePath = std::nullopt;
    // The fallback is trimmed but not checked on disk, so a missing file is still returned once
    // fallback is allowed.
    candidates.fallbackPath = "  " + gone + " ";
    EXPECT_FALSE(songFile(candidates));
    candidates.allowsFallback = true;
    EXPECT_EQ(songFile(candidates), fs::path(gone));
    candidates.fallbackPath = "  ";
    EXPECT_FALSE(songFile(candidates));

    // An explicit path is the only one tried.
    candidates.storedPath = stored.string();
    // With an explicit path set, a stored path that exists is ignored.
    candidates.explicitPath = gone;
    EXPECT_FALSE(songFile(candidates));
    candidates.explicitPath = second.string();
    EXPECT_EQ(songFile(candidates), second);
}

// A blank or empty path counts as never stored. The flag picks the instrumental wording over the
// vocals wording.
TEST_F(StemFilesTest, MissingStemMessagesSayWhetherAPathWasStored) {
    EXPECT_EQ(missingStemMessage("  ", false), "No vocals file on disk yet.");
    EXPECT_EQ(missingStemMessage("", true), "No instrumental file on disk yet.");
    EXPECT_EQ(missingStemMessage("/gone/vocals.wav", false), "That vocals file is no longer on disk.");
    EXPECT_EQ(missingStemMessage("/gone/i.wav", true), "That instrumental file is no longer on disk.");
}

// Both parts are trimmed, and a trailing slash on the root makes no difference. An empty name
// gives "06_Stems", and a blank root gives no folder.
TEST_F(StemFilesTest, ProjectStemsFolderJoinsTheTrimmedRootAndName) {
    EXPECT_EQ(projectStemsFolder(" /exports/Pack ", " Stems "), fs::path("/exports/Pack/Stems"));
    EXPECT_EQ(projectStemsFolder("/exports/Pack/", ""), fs::path("/exports/Pack/06_Stems"));
    EXPECT_FALSE(projectStemsFolder(" \n", "Stems"));
}

// Names match in any case. "no_vocals", or a name holding both words, counts as instrumental only,
// never as vocal.
TEST_F(StemFilesTest, StemNamesSeparateVocalsFromInstrumentals) {
    struct Case {
        const char* name;
        bool vocal;
        bool instrumental;
    };
    for (const Case& c : {Case{"vocals.wav", true, false}, Case{"Song-Vocals.wav", true, false},
                          Case{"no_vocals.wav", false, true}, Case{"instrumental.wav", false, true},
                          Case{"Song-INSTRUMENTAL.wav", false, true},
                          Case{"vocals-and-instrumental.wav", false, true}, Case{"mix.wav", false, false}}) {
        EXPECT_EQ(isStemName(c.name, false), c.vocal) << c.name;
        EXPECT_EQ(isStemName(c.name, true), c.instrumental) << c.name;
    }
}

// The pack folder holds two vocal files and a folder named like one. The folder is skipped, and
// b-vocals is expected rather than c-vocals.
TEST_F(StemFilesTest, LocateStemTriesStoredPathThenFallbackThenThePackFolder) {
    const fs::path pack = temp.home() / "Pack/06_Stems";
    const fs::path packVocal = test::writeTextFile(pack / "b-vocals.wav", "x");
    test::writeTextFile(pack / "c-vocals.wav", "x");
    const fs::path packInstrumental = test::writeTextFile(pack / "Song-instrumental.wav", "x");
    fs::create_directories(pack / "a-vocals.wav"); // a folder by that name is not a stem
    const fs::path cache = test::writeTextFile(temp.home() / "cache/vocals.wav", "x");
    const fs::path stored = test::writeTextFile(temp.home() / "kept/vocals.wav", "x");

    EXPECT_EQ(locateStem(stored.string(), cache, pack, false), stored);
    // When the stored path is gone, the cache path is used.
    EXPECT_EQ(locateStem("/gone/vocals.wav", cache, pack, false), cache);
    EXPECT_EQ(locateStem("", temp.home() / "cache/instrumental.wav", pack, true), packInstrumental);
    EXPECT_EQ(locateStem("", temp.home() / "nothing.wav", pack, false), packVocal);
    // When the first two fail, a missing pack folder or none at all gives nothing.
    EXPECT_FALSE(locateStem("", temp.home() / "nothing.wav", std::nullopt, false));
    EXPECT_FALSE(locateStem("", temp.home() / "nothing.wav", temp.home() / "no-folder", true));
}

} // namespace
} // namespace quillmark
