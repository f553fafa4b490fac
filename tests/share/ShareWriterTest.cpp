/*
 * Tests ShareComposer::writeShare, which builds a Share folder inside a pack from the first of its
 * proofs, stills and heroes folders that holds pictures. Each test fills a throwaway home with
 * small PNG files, writes the share at a fixed time and reads back the page's data line, the
 * copied files and the texts. The cases cover folder choice, deep listing order and naming, the
 * 240-picture cap, skipping links and other non-regular files, refusals that leave the disk as it
 * was, and a passcode-gated share whose list and pictures only the passcode opens. Further checks
 * cover the readme and robots texts and how the reveal finds the folder.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Base64.h"
#include "share/ShareComposerError.h"
#include "share/ShareFolder.h"
#include "share/ShareGate.h"
#include "share/SharePasscode.h"
#include "share/ShareTexts.h"
#include "share/ShareWriter.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fixed write time keeps expiresAt predictable: seven days add 604800 seconds, so 1700000000
// becomes 1700604800, which is 1'700'604'800'000 in milliseconds.
const auto writtenAt = std::chrono::system_clock::time_point{} + 1'700'000'000s;

// A tiny picture; its colour tells copies apart.
fs::path writePicture(const fs::path& path, QColor color = Qt::red) {
    // Missing parent folders are created, so callers can name pictures deep inside folders that do
    // not exist yet.
    fs::create_directories(path.parent_path());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    // The bytes are always PNG whatever the extension, so a file named .jpg still holds PNG data;
    // callers compare bytes, not formats.
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    return path;
}

// The JSON after "key: " on the page's data line.
nlohmann::json dataField(const fs::path& index, const std::string& key) {
    const std::string page = readFileContents(index);
    std::smatch match;
    // The three fields must sit on one line as written, because '.' in this regex does not cross a
    // line break.
    const std::regex line(R"(const SHARE = \{ seal: (.*), expiresAt: (.*), items: (.*) \};)");
    EXPECT_TRUE(std::regex_search(page, match, line));
    // Any key other than "seal" or "expiresAt" reads the items group.
    const int group = key == "seal" ? 1 : key == "expiresAt" ? 2 : 3;
    return nlohmann::json::parse(match[group].str());
}

std::vector<ShareGalleryItem> pageItems(const ShareWriteResult& result) {
    // On a gated page the clear items are an empty array, so this returns no items there.
    return dataField(result.indexURL, "items").get<std::vector<ShareGalleryItem>>();
}

std::vector<std::string> captions(const std::vector<ShareGalleryItem>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items)
        texts.push_back(item.caption);
    return texts;
}

std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    // Lists only the folder's direct entries, not its subfolders.
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class ShareWriterTest : public test::TempHomeTest {
  protected:
    fs::path pack = temp.home() / "Velvet Harbor";
    // The three names are tried in this order: proofs, then stills, then heroes.
    ShareComposer::ShareFolderNames names{"07_Proofs", "02_Social_Library", "01_Hero_Selects"};

    ShareWriteResult write(const ShareOptions& options = {}) {
        // Studio, title and time are fixed, so two writes with the same options give the same
        // page.
        return ShareComposer::writeShare(pack, names, "Song", "Studio", options, writtenAt);
    }
};

TEST_F(ShareWriterTest, TheFirstOfProofsStillsAndHeroesWithPicturesIsShared) {
    struct Case {
        const char* name;
        std::vector<const char*> files; // relative to the pack
        ShareComposer::ShareFolderNames names;
        std::vector<std::string> shared;
    };
    const ShareComposer::ShareFolderNames usual{"07_Proofs", "02_Stills", "01_Heroes"};
    // An empty proofs name means proofs is never looked at, and a proofs folder without pictures
    // gives way to the next.
    const std::vector<Case> cases{
        {"proofs win", {"07_Proofs/p.jpg", "02_Stills/s1.jpg", "02_Stills/s2.jpg"}, usual, {"p"}},
        {"proofs without pictures",
         {"07_Proofs/notes.txt", "02_Stills/s.png", "01_Heroes/h.jpg"},
         usual,
         {"s"}},
        {"proofs unnamed", {"07_Proofs/p.jpg", "02_Stills/s.gif"}, {"", "02_Stills", "01_Heroes"}, {"s"}},
        {"only heroes", {"01_Heroes/h.webp"}, usual, {"h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty pack, so files from an earlier case cannot be picked.
        fs::remove_all(pack);
        for (const char* file : c.files)
            writePicture(pack / file);
        // The fixture's names member is what write passes on, so it is changed before the call.
        names = c.names;
        const ShareWriteResult result = write();
        EXPECT_EQ(result.folderURL, pack / "Share");
        EXPECT_EQ(result.indexURL, pack / "Share" / "index.html");
        EXPECT_EQ(result.imageCount, static_cast<int>(c.shared.size()));
        EXPECT_EQ(captions(pageItems(result)), c.shared);
    }
}

TEST_F(ShareWriterTest, PicturesAreListedDeeplyWithoutHiddenItemsAndSortedAsAFileBrowserShows) {
    const fs::path proofs = pack / "07_Proofs";
    writePicture(proofs / "frame 10.jpg", Qt::blue);
    writePicture(proofs / "frame 2.jpg", Qt::green);
    writePicture(proofs / "C.JPG", Qt::white);
    writePicture(proofs / "sub" / "deep" / "b.png", Qt::black);
    writePicture(proofs / ".hidden.jpg");
    writePicture(proofs / ".thumbs" / "inside.jpg");
    writePicture(proofs / "z caf\xE9.png"); // a Latin-1 name: not UTF-8
    test::writeTextFile(proofs / "notes.txt", "not a picture");

    const ShareWriteResult result = write();
    // Order follows the path inside proofs with numbers compared by value: frame 2 comes before
    // frame 10, and sub/deep/b.png sorts at "sub", before "z". The Latin-1 byte becomes U+FFFD in
    // both file name and caption, and the hidden file, hidden folder and text file are left out.
    const std::vector<ShareGalleryItem> expected{
        {"stills/C.JPG", "C", std::nullopt},
        {"stills/frame 2.jpg", "frame 2", std::nullopt},
        {"stills/frame 10.jpg", "frame 10", std::nullopt},
        {"stills/b.png", "b", std::nullopt},
        {"stills/z caf\uFFFD.png", "z caf\uFFFD", std::nullopt},
    };
    EXPECT_EQ(pageItems(result), expected);
    // Pictures from subfolders are copied flat into stills under their own names.
    EXPECT_EQ(fileNames(pack / "Share" / "stills"),
              (std::set<std::string>{"C.JPG", "frame 2.jpg", "frame 10.jpg", "b.png", "z caf\uFFFD.png"}));
    EXPECT_EQ(readFileContents(pack / "Share" / "stills" / "b.png"),
              readFileContents(proofs / "sub" / "deep" / "b.png"));
    // The Share folder holds exactly these four entries and nothing else.
    EXPECT_EQ(fileNames(pack / "Share"),
              (std::set<std::string>{"stills", "index.html", "robots.txt", "README.txt"}));
    EXPECT_EQ(readFileContents(pack / "Share" / "robots.txt"), ShareComposer::robotsText);
    // false asks for the readme of an ungated share.
    EXPECT_EQ(readFileContents(pack / "Share" / "README.txt"), ShareComposer::readme("Studio", false));
}

TEST_F(ShareWriterTest, AHugeFolderGivesItsFirst240PicturesAndRepeatedNamesGetNumbers) {
    // One real PNG's bytes are copied 300 times, so every file is a valid picture while only one
    // is drawn.
    const std::string bytes = readFileContents(writePicture(temp.home() / "one.png"));
    for (int i = 0; i < 300; ++i)
        test::writeTextFile(pack / "07_Proofs" / ("p" + std::to_string(i) + ".png"), bytes);
    // 300 pictures in, 240 out: only the first 240 are written and counted.
    EXPECT_EQ(write().imageCount, 240);
    EXPECT_EQ(fileNames(pack / "Share" / "stills").size(), 240u);

    fs::remove_all(pack);
    for (const char* folder : {"a", "b", "c"})
        writePicture(pack / "07_Proofs" / folder / "IMG_1.jpg");
    // Repeats get -2, -3 before the extension while the caption keeps the plain name.
    const std::vector<ShareGalleryItem> expected{
        {"stills/IMG_1.jpg", "IMG_1", std::nullopt},
        {"stills/IMG_1-2.jpg", "IMG_1", std::nullopt},
        {"stills/IMG_1-3.jpg", "IMG_1", std::nullopt},
    };
    EXPECT_EQ(pageItems(write()), expected);

    std::set<std::string> used{"notes", "notes-2"};
    // With notes and notes-2 taken, the first free number is 3.
    EXPECT_EQ(ShareComposer::uniqueName("notes", used), "notes-3");
    EXPECT_EQ(ShareComposer::uniqueName("a.b.jpg", used), "a.b.jpg");
    // The earlier call recorded a.b.jpg in used, so the repeat gets -2, inserted before the last
    // extension only.
    EXPECT_EQ(ShareComposer::uniqueName("a.b.jpg", used), "a.b-2.jpg");
}

TEST_F(ShareWriterTest, LinksAndOtherNonRegularFilesAreNeverShared) {
    const fs::path outside = temp.home() / "private";
    writePicture(outside / "secret.jpg");
    writePicture(outside / "album" / "other.jpg");
    const fs::path proofs = pack / "07_Proofs";
    writePicture(proofs / "real.jpg");
    fs::create_symlink(outside / "secret.jpg", proofs / "linked.jpg");
    fs::create_directory_symlink(outside / "album", proofs / "album");
    ASSERT_EQ(::mkfifo((proofs / "pipe.jpg").c_str(), 0600), 0);

    // The file link, the folder link and the FIFO are all skipped, so only the real picture is
    // shared.
    EXPECT_EQ(captions(pageItems(write())), std::vector<std::string>{"real"});

    // A proofs folder that is itself a link is not followed either.
    fs::remove_all(proofs);
    // With proofs a link, the writer moves on to the stills folder, as if proofs held no pictures.
    fs::create_directory_symlink(outside / "album", proofs);
    writePicture(pack / "02_Social_Library" / "still.jpg");
    EXPECT_EQ(captions(pageItems(write())), std::vector<std::string>{"still"});
}

TEST_F(ShareWriterTest, RefusalsComeBeforeAnythingOnDiskChanges) {
    // Returns the refusal's case, or nothing when the write succeeds.
    const auto refusal = [&](const ShareOptions& options) -> std::optional<ShareComposerError::Case> {
        try {
            write(options);
        } catch (const ShareComposerError& error) {
            return error.value();
        }
        return std::nullopt;
    };
    EXPECT_EQ(refusal({}), ShareComposerError::Case::noPack);
    fs::create_directories(pack / "07_Proofs");
    test::writeTextFile(pack / "02_Social_Library" / "notes.txt", "x");
    // Folders exist but hold no picture, and the refusal leaves no Share folder behind.
    EXPECT_EQ(refusal({}), ShareComposerError::Case::noImages);
    EXPECT_FALSE(fs::exists(pack / "Share"));

    writePicture(pack / "07_Proofs" / "a.jpg");
    write();
    const std::string page = readFileContents(pack / "Share" / "index.html");
    test::writeTextFile(pack / "Share" / "added by hand.txt", "x");
    // A passcode with a space inside is refused, and the hand-added file still being there shows
    // the folder was not touched.
    EXPECT_EQ(refusal({"pass word", ShareExpiry::days7}), ShareComposerError::Case::invalidPasscode);
    EXPECT_TRUE(fs::exists(pack / "Share" / "added by hand.txt"));

    // A rewrite rebuilds the folder from nothing and gives the same page.
    write({"  ", ShareExpiry::never});
    EXPECT_FALSE(fs::exists(pack / "Share" / "added by hand.txt"));
    EXPECT_EQ(readFileContents(pack / "Share" / "index.html"), page);
}

TEST_F(ShareWriterTest, AGatedShareKeepsNamesCaptionsAndPasscodeOutOfClearText) {
    const fs::path proofs = pack / "07_Proofs";
    writePicture(proofs / "Bride Portrait.jpg", Qt::blue);
    writePicture(proofs / "Ring Detail.png", Qt::yellow);
    const std::string passcode = "Zq7Vx9Kp";

    // Spaces and the newline around the passcode are trimmed, since the gate below opens with the
    // bare passcode.
    const ShareWriteResult result = write({" " + passcode + "\n", ShareExpiry::days7});
    EXPECT_EQ(result.imageCount, 2);
    EXPECT_EQ(dataField(result.indexURL, "items"), nlohmann::json::array());
    // days7 from the fixed write time, as traced at writtenAt.
    EXPECT_EQ(dataField(result.indexURL, "expiresAt"), 1'700'604'800'000);
    const std::set<std::string> sealedNames = fileNames(pack / "Share" / "stills");
    for (const auto& name : sealedNames)
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{32}\\.bin"))) << name;
    EXPECT_EQ(readFileContents(pack / "Share" / "README.txt"), ShareComposer::readme("Studio", true));

    // Nothing under the home (the Share folder, the log) names a picture or
    // holds the passcode or its plain hash.
    const std::string hash = *ShareComposer::passcodeHash(passcode);
    for (const auto& entry : fs::recursive_directory_iterator(temp.home())) {
        if (!entry.is_regular_file() || entry.path().string().starts_with(proofs.string()))
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::string text =
            entry.path().lexically_relative(temp.home()).string() + readFileContents(entry.path());
        for (const std::string& secret :
             {std::string("Bride Portrait"), std::string("Ring Detail"), passcode, hash})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }

    // The passcode opens the list and every picture to its original bytes.
    const nlohmann::json seal = dataField(result.indexURL, "seal");
    EXPECT_EQ(seal.at("iterations"), 600'000);
    const auto salt = *base64Decode(seal.at("salt").get<std::string>());
    // The gate is rebuilt only from what the page carries: the passcode, the stored salt and
    // 600000 iterations.
    const ShareGate gate(passcode, salt, 600'000);
    const auto list = gate.open(*base64Decode(seal.at("list").get<std::string>()));
    ASSERT_TRUE(list);
    const auto items = nlohmann::json::parse(*list).get<std::vector<ShareGalleryItem>>();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(captions(items), (std::vector<std::string>{"Bride Portrait", "Ring Detail"}));
    EXPECT_EQ(items[0].type, "image/jpeg");
    EXPECT_EQ(items[1].type, "image/png");
    // Captions sort Bride before Ring, so the first item came from the .jpg and the second from
    // the .png.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string box = readFileContents(pack / "Share" / items[i].file);
        const auto picture = gate.open(std::vector<std::uint8_t>(box.begin(), box.end()));
        ASSERT_TRUE(picture);
        EXPECT_EQ(std::string(picture->begin(), picture->end()),
                  readFileContents(proofs / (items[i].caption + (i == 0 ? ".jpg" : ".png"))));
    }

    // A rewrite seals under a new salt and new names.
    const ShareWriteResult again = write({passcode, ShareExpiry::days7});
    EXPECT_NE(dataField(again.indexURL, "seal").at("salt"), seal.at("salt"));
    std::set<std::string> both = fileNames(pack / "Share" / "stills");
    both.insert(sealedNames.begin(), sealedNames.end());
    // Two old names plus two new ones make four only if no name was reused.
    EXPECT_EQ(both.size(), 4u);
}

TEST(ShareTextsTest, TheReadmeServesTheDemoOnLoopbackOnly) {
    const std::string open =
        "SHARE PACK\n"
        "From the studio. Not for publication.\n"
        "\n"
        "Drop this folder on your host or tunnel it. Quillmark does not upload the master.\n"
        "\n"
        "Local preview: open index.html, or use the in-app Copy link.\n"
        "Tunnel demo:\n"
        "  python3 -m http.server --bind 127.0.0.1 8765\n"
        "  cloudflared tunnel --url http://127.0.0.1:8765\n"
        "\n"
        "robots.txt and the gallery page are noindex, nofollow, noimageindex.\n"
        "Do not add a sitemap. This is a director-to-client delivery link, not a public gallery.\n"
        "\n"
        "Expiry closes the gallery page only; these files stay on the host until you delete them.";
    // A studio of only whitespace falls back to "the studio".
    EXPECT_EQ(ShareComposer::readme(" \n", false), open);
    // The studio name is trimmed, and a gated readme adds one line saying the stills are
    // encrypted.
    EXPECT_EQ(ShareComposer::readme(" Studio B ", true),
              std::regex_replace(open, std::regex("the studio"), "Studio B") +
                  "\nThe pictures in stills are encrypted; only the passcode opens them.");
    EXPECT_EQ(ShareComposer::robotsText,
              "User-agent: *\nDisallow: /\nNoindex: /\n\nUser-agent: Googlebot\nDisallow: /\n\n"
              "User-agent: Googlebot-Image\nDisallow: /");
}

TEST_F(ShareWriterTest, TheRevealFindsTheRecordedFolderElseThePacksShare) {
    const fs::path recorded = temp.home() / "elsewhere" / "Share";
    fs::create_directories(recorded);
    fs::create_directories(pack / "Share");
    const fs::path file = test::writeTextFile(temp.home() / "file", "x");
    // An existing recorded folder wins, once its surrounding whitespace is trimmed.
    EXPECT_EQ(ShareComposer::shareFolderURL(" " + recorded.string() + "\n", pack.string()), recorded);
    // A recorded path that is a file, not a folder, falls back to the pack's Share folder, with
    // the pack path trimmed too.
    EXPECT_EQ(ShareComposer::shareFolderURL(file.string(), " " + pack.string() + " "), pack / "Share");
    EXPECT_EQ(ShareComposer::shareFolderURL("", "  "), std::nullopt);
    // A pack without a Share folder gives nothing, just as blank paths do.
    EXPECT_EQ(ShareComposer::shareFolderURL("", (temp.home() / "gone").string()), std::nullopt);
    // The message differs by whether a pack path is given: blank asks for the folder to be written
    // first.
    EXPECT_EQ(ShareComposer::missingFolderMessage(" \n"), "Write the Share folder first.");
    EXPECT_EQ(ShareComposer::missingFolderMessage(pack.string()),
              "No Share folder yet. Share pack… writes one inside this pack.");
}

} // namespace
} // namespace quillmark
