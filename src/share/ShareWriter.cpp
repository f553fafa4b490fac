/*
 * Builds the Share folder of a pack. writeShare first checks the passcode and the pack, lists the
 * pictures and derives the optional gate, all before anything on disk changes. It then deletes any
 * old Share folder and fills stills with either sealed copies under random names or plain copies
 * under unique names, collecting one gallery item per picture. writePages takes those items and
 * writes the three pages. One set of used names lives for a single write and keeps the file names
 * in stills apart.
 */
#include "share/ShareWriter.h"

#include <cstdint>
#include <exception>
#include <set>
#include <span>
#include <string>
#include <system_error>

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/RandomBytes.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UnicodeText.h"
#include "share/ShareComposerError.h"
#include "share/ShareFileCopy.h"
#include "share/ShareGalleryPage.h"
#include "share/ShareGate.h"
#include "share/SharePasscode.h"
#include "share/ShareTexts.h"

namespace quillmark::ShareComposer {

namespace fs = std::filesystem;

namespace {

// File names are bytes on Linux; the page and its JSON need text, so a
// broken sequence reads as U+FFFD in names and captions alike.
std::string validText(const std::string& bytes) {
    return utf8Text(unicodeScalars(bytes));
}

// 32 random hex digits and ".bin": the name tells nothing of the picture.
std::string sealedName(std::set<std::string>& used) {
    // Draws again until the name is new to this write; with 128 random bits a repeat is
    // practically never seen, but the set check is what guarantees distinct names.
    for (;;) {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = crypto::randomBytes(16);
        } catch (const crypto::CryptoError&) {
            // A failing random source is reported as cannotWrite with the crypto error nested
            // inside, the same way a cipher failure surfaces.
            std::throw_with_nested(ShareComposerError::cannotWrite());
        }
        std::string name;
        for (const std::uint8_t byte : bytes) {
            constexpr std::string_view digits = "0123456789abcdef";
            // Each byte gives two hex digits, high nibble first: 0xA7 becomes "a7", so 16 bytes
            // make the 32 digits of the name.
            name += digits[byte >> 4];
            name += digits[byte & 0x0F];
        }
        name += ".bin";
        if (used.insert(name).second)
            return name;
    }
}

// The view borrows the vector's storage, so the vector must outlive every use of the returned
// text.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

ShareWriteResult writeShare(const fs::path& pack, const ShareFolderNames& folderNames, std::string_view title,
                            std::string_view studio, const ShareOptions& options,
                            std::chrono::system_clock::time_point now) {
    if (!isValidPasscode(options.passcode))
        throw ShareComposerError::invalidPasscode();
    std::error_code error;
    // With the error_code overload an unreadable path does not throw; any error reads as a missing
    // pack.
    if (!fs::exists(pack, error))
        throw ShareComposerError::noPack();
    const std::vector<fs::path> pictures = shareImages(pack, folderNames);
    // Derived before the old folder goes, so a cipher failure leaves it in place.
    const std::optional<ShareGate> gate = ShareGate::fresh(options.passcode);

    const fs::path folder = pack / "Share";
    const fs::path stills = folder / "stills";
    // symlink_status also catches a Share that is a symlink, dangling or not; remove_all then
    // removes the link itself rather than what it points to.
    if (fs::exists(fs::symlink_status(folder)))
        fs::remove_all(folder);
    fs::create_directories(stills);

    std::set<std::string> usedNames;
    std::vector<ShareGalleryItem> items;
    items.reserve(pictures.size());
    for (const fs::path& picture : pictures) {
        // The caption is the file name without its extension, even when sealing gives the stored
        // file a random name.
        const std::string caption = validText(picture.stem().string());
        if (gate) {
            const std::string bytes = readRegularFile(picture);
            const auto box =
                gate->seal(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            const std::string name = sealedName(usedNames);
            writeFileAtomically(stills / name, asText(box));
            const std::string extension = picture.extension().string();
            items.push_back(
                {"stills/" + name, caption, imageType(extension.empty() ? "" : extension.substr(1))});
        } else {
            const std::string name = uniqueName(validText(picture.filename().string()), usedNames);
            copyRegularFile(picture, stills / name);
            items.push_back({"stills/" + name, caption, std::nullopt});
        }
    }

    // A null gate tells the page and the readme that the stills are plain copies.
    writePages(folder, title, studio, items, gate ? &*gate : nullptr, options.expiry, now);
    // imageCount is the number of items written, one for each picture found.
    return {folder, folder / "index.html", static_cast<int>(items.size())};
}

void writePages(const fs::path& folder, std::string_view title, std::string_view studio,
                const std::vector<ShareGalleryItem>& items, const ShareGate* gate, ShareExpiry expiry,
                std::chrono::system_clock::time_point now) {
    fs::create_directories(folder);
    writeFileAtomically(folder / "index.html", galleryHTML(title, studio, items, gate, expiry, now));
    writeFileAtomically(folder / "robots.txt", robotsText);
    writeFileAtomically(folder / "README.txt", readme(studio, gate != nullptr));
}

} // namespace quillmark::ShareComposer
