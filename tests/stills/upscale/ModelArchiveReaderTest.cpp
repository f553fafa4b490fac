/*
 * Tests unpacking a zip of super-res model files into a Models folder. Archives are built in
 * memory with ZipBuilder, written to disk and unzipped, and then the regular files left in the
 * folder are compared. Any archive the reader refuses must throw the single could-not-be-unpacked
 * LocalUpscalerError. A direct check of inflate shows it accepts a deflate stream only when it
 * yields exactly the expected byte count.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "stills/upscale/ModelArchiveReader.h"
#include "support/TempHome.h"
#include "support/ZipBuilder.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::ZipEntry;

// Every regular file under the folder, as relative paths.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

class ModelArchiveReaderTest : public ::testing::Test {
  protected:
    // Unpacks the bytes into a fresh "Models" folder; the files written.
    std::set<std::string> unpack(const std::string& bytes) {
        const fs::path archive = dir.path() / "archive.zip";
        writeFileAtomically(archive, bytes);
        fs::create_directories(models);
        ModelArchiveReader::unzip(archive, models);
        return filesIn(models);
    }

    void expectUnreadable(const std::string& bytes, const char* what) {
        try {
            unpack(bytes);
            ADD_FAILURE() << what << ": no error";
        } catch (const LocalUpscalerError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Print 2× could not run: The super-res model archive could not be unpacked.")
                << what;
        }
    }

    test::TempDir dir;
    fs::path models = dir.path() / "Models";
};

TEST_F(ModelArchiveReaderTest, WritesTheEntriesItAccepts) {
    const std::string big(100000, 'q');
    // Several entries are left unwritten: resource-fork entries under __MACOSX, folder entries, an
    // absolute path, a name containing .. and a path climbing out. Stored, deflated and
    // data-descriptor entries, with or without the descriptor signature, are written.
    const auto files = unpack(test::zipArchive({
        {"__MACOSX/._model.onnx", "resource fork"},
        {"pkg/", ""},
        {"pkg/model.onnx", big},
        {"pkg/stored.bin", "stored bytes", 0},
        {"/etc/absolute", "x"},
        {"pkg/a..b", "x"},
        {"../outside", "x"},
        {"pkg/described.txt", "with signature", 8, true, true},
        {"pkg/bare.txt", "without signature", 8, true, false},
    }));
    EXPECT_EQ(files, (std::set<std::string>{"pkg/model.onnx", "pkg/stored.bin", "pkg/described.txt",
                                            "pkg/bare.txt"}));
    EXPECT_EQ(readFileContents(models / "pkg/model.onnx"), big);
    EXPECT_EQ(readFileContents(models / "pkg/stored.bin"), "stored bytes");
    EXPECT_EQ(readFileContents(models / "pkg/bare.txt"), "without signature");
    // The ../outside entry left nothing in the folder above Models.
    EXPECT_FALSE(fs::exists(dir.path() / "outside"));
}

TEST_F(ModelArchiveReaderTest, EndsQuietlyOnShortTrailingBytes) {
    std::string bytes = test::zipArchive({{"a.txt", "alpha"}});
    // The 22 bytes cut off are the end record. The 29 zero bytes added are fewer than a 30-byte
    // local header, so the reader stops after a.txt instead of failing.
    bytes.resize(bytes.size() - 22); // no end record
    bytes += std::string(29, '\0');
    EXPECT_EQ(unpack(bytes), std::set<std::string>{"a.txt"});
}

TEST_F(ModelArchiveReaderTest, RefusesFaultyArchives) {
    const std::string content = "the network weights";
    // Cut to 40 bytes, the archive keeps its header but not the data its sizes describe.
    std::string truncated = test::zipArchive({{"a.bin", content}});
    truncated.resize(40);
    std::string badSignature = test::zipArchive({{"a.bin", content}});
    badSignature[0] = 'X';
    std::string noDescriptor = test::zipArchive({{"a.bin", content, 8, true, true}});
    // Dropping the 22-byte end record and then 16 more bytes removes the entry's data descriptor,
    // which is 16 bytes long with its signature.
    noDescriptor.resize(noDescriptor.size() - 22 - 16);

    // Each of these is refused outright: an unknown method 12, an archive of only folders, a
    // CRC-32 that does not match in the header or in a descriptor, a stated size above or below
    // the real one, and a 3 GiB size. The garbage case follows a 30-byte header and a 5-byte name
    // with the raw deflate data and 40 bytes of z, which is enough for another header.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"too short", "PK\x03\x04"},
        {"bad signature", badSignature},
        {"sizes past the end", truncated},
        {"unknown method 12", test::zipArchive({{"a.bin", content, 12}})},
        {"only folders", test::zipArchive({{"pkg/", ""}, {"pkg/inner/", ""}})},
        {"wrong CRC-32", test::zipArchive({{"a.bin", content, 8, false, true, 0x12345678U}})},
        {"wrong CRC-32 in a descriptor", test::zipArchive({{"a.bin", content, 8, true, true, 0x1U}})},
        {"overstated size", test::zipArchive({{"a.bin", content, 8, false, true, std::nullopt, 1000}})},
        {"understated size", test::zipArchive({{"a.bin", content, 8, false, true, std::nullopt, 5}})},
        {"a 3 GiB claim", test::zipArchive({{"a.bin", content, 8, false, true, std::nullopt, 3U << 30}})},
        {"no data descriptor", noDescriptor},
        {"garbage after an entry", test::zipArchive({{"a.bin", content}}).substr(0, 30 + 5) +
                                       test::rawDeflate(content) + std::string(40, 'z')},
    };
    for (const auto& c : cases)
        expectUnreadable(c.bytes, c.what);
}

TEST_F(ModelArchiveReaderTest, WritesNothingThroughALinkLeadingOut) {
    const fs::path outside = dir.path() / "elsewhere";
    fs::create_directories(outside);
    fs::create_directories(models);
    // The link inside Models points at a folder outside it. The entry under the link is not
    // written there, while the ordinary entry beside it still is.
    fs::create_directory_symlink(outside, models / "link");
    const auto files = unpack(test::zipArchive({{"link/evil.onnx", "x"}, {"good.onnx", "y"}}));
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(files.contains("good.onnx"));
    EXPECT_FALSE(fs::exists(outside / "evil.onnx"));
}

TEST(ModelArchiveInflate, MustEndExactlyAtTheExpectedSize) {
    const std::string text(5000, 'k');
    const std::string packed = test::rawDeflate(text);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(packed.data()),
                                              packed.size());
    // The 5000-byte text comes back only when 5000 bytes are expected. Expecting 4999 or 5001, or
    // giving a stream missing its last 3 bytes, all return no value.
    const auto exact = ModelArchiveReader::inflate(bytes, 5000);
    ASSERT_TRUE(exact);
    EXPECT_EQ(std::string(exact->begin(), exact->end()), text);
    EXPECT_FALSE(ModelArchiveReader::inflate(bytes, 4999));
    EXPECT_FALSE(ModelArchiveReader::inflate(bytes, 5001));
    EXPECT_FALSE(ModelArchiveReader::inflate(bytes.first(bytes.size() - 3), 5000));
}

} // namespace
} // namespace quillmark
