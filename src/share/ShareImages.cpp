/*
 * Picks the pictures a share copies and names their copies. shareImages tries the proofs, stills
 * and heroes folders in that order and returns the first non-empty result of imageFiles, which
 * walks one folder for regular files with a picture extension. sortByPath orders the result with a
 * numeric, case-insensitive collator, and uniqueName keeps copy names distinct by suffixing a
 * number.
 */
#include "share/ShareImages.h"

#include <algorithm>
#include <system_error>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <fmt/format.h>

#include "platform/foundation/Text.h"
#include "platform/foundation/VisibleEntries.h"
#include "share/ShareComposerError.h"

namespace quillmark::ShareComposer {

namespace fs = std::filesystem;

namespace {

bool isPictureName(const fs::path& path) {
    // extension() keeps the dot, so "IMG.JPG" gives "jpg" after the substring and lower-casing; a
    // dotfile such as ".jpg" has an empty extension and is never a picture.
    std::string extension = path.extension().string();
    if (extension.empty())
        return false;
    extension = lowercased(extension.substr(1));
    return std::find(imageExtensions.begin(), imageExtensions.end(), extension) != imageExtensions.end();
}

QCollator fileBrowserCollator() {
    // The C locale compares code points and ignores numeric mode, so a
    // session without a language set still gets the file browser's order.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

std::vector<fs::path> shareImages(const fs::path& pack, const ShareFolderNames& folderNames) {
    for (const std::string* name : {&folderNames.proofs, &folderNames.stills, &folderNames.heroes}) {
        if (name->empty())
            continue;
        // A folder that is a link would lead outside the pack.
        std::error_code error;
        // symlink_status does not follow links, so a link to a folder is not a directory here, and
        // a missing folder is not one either.
        if (!fs::is_directory(fs::symlink_status(pack / *name, error)))
            continue;
        if (auto pictures = imageFiles(pack / *name); !pictures.empty())
            return pictures;
    }
    throw ShareComposerError::noImages();
}

std::vector<fs::path> imageFiles(const fs::path& folder) {
    std::vector<fs::path> pictures;
    visitVisibleEntries(folder, [&](const fs::directory_entry& entry) {
        std::error_code error;
        const fs::file_status status = entry.symlink_status(error);
        // An entry whose status cannot be read is passed over; the walk goes on.
        if (error || !fs::is_regular_file(status) || !isPictureName(entry.path()))
            return true;
        pictures.push_back(entry.path());
        // The walk stops at 240 pictures in listing order, before sorting, so the kept set follows
        // the directory listing and not the sorted order.
        return pictures.size() < imageLimit;
    });
    sortByPath(pictures);
    return pictures;
}

void sortByPath(std::vector<fs::path>& paths) {
    const QCollator collator = fileBrowserCollator();
    // stable_sort keeps paths the collator calls equal, such as "A.jpg" and "a.jpg" with case
    // ignored, in listing order.
    std::stable_sort(paths.begin(), paths.end(), [&](const fs::path& a, const fs::path& b) {
        return collator.compare(QString::fromStdString(a.string()), QString::fromStdString(b.string())) < 0;
    });
}

std::string uniqueName(const std::string& name, std::set<std::string>& used) {
    if (used.insert(name).second)
        return name;
    // The split is at the last dot: a second "photo.jpg" becomes "photo-2.jpg", "set.tar.gz"
    // becomes "set.tar-2.gz", and "notes" becomes "notes-2".
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // Each candidate is inserted only when new, so the loop ends at the first free number.
    for (int n = 2;; ++n) {
        std::string candidate =
            extension.empty() ? fmt::format("{}-{}", base, n) : fmt::format("{}-{}.{}", base, n, extension);
        if (used.insert(candidate).second)
            return candidate;
    }
}

} // namespace quillmark::ShareComposer
