#include "share/ShareImages.h"

#include <algorithm>
#include <system_error>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <fmt/format.h>

#include "platform/foundation/Text.h"
#include "share/ShareComposerError.h"

namespace quillmark::ShareComposer {

namespace fs = std::filesystem;

namespace {

bool isPictureName(const fs::path& path) {
    std::string extension = path.extension().string();
    if (extension.empty())
        return false;
    extension = lowercased(extension.substr(1));
    return std::find(imageExtensions.begin(), imageExtensions.end(), extension) != imageExtensions.end();
}

bool isHiddenName(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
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
        if (!fs::is_directory(fs::symlink_status(pack / *name, error)))
            continue;
        if (auto pictures = imageFiles(pack / *name); !pictures.empty())
            return pictures;
    }
    throw ShareComposerError::noImages();
}

std::vector<fs::path> imageFiles(const fs::path& folder) {
    std::vector<fs::path> pictures;
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        return pictures;
    // A failed step ends the listing: the iterator is spent once it reports one.
    for (; entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (error)
            break;
        const fs::file_status status = entry->symlink_status(error);
        if (error) {
            error.clear();
            continue;
        }
        if (isHiddenName(entry->path())) {
            if (fs::is_directory(status))
                entry.disable_recursion_pending();
            continue;
        }
        if (!fs::is_regular_file(status) || !isPictureName(entry->path()))
            continue;
        pictures.push_back(entry->path());
        if (pictures.size() >= imageLimit)
            break;
    }
    sortByPath(pictures);
    return pictures;
}

void sortByPath(std::vector<fs::path>& paths) {
    const QCollator collator = fileBrowserCollator();
    std::stable_sort(paths.begin(), paths.end(), [&](const fs::path& a, const fs::path& b) {
        return collator.compare(QString::fromStdString(a.string()), QString::fromStdString(b.string())) < 0;
    });
}

std::string uniqueName(const std::string& name, std::set<std::string>& used) {
    if (used.insert(name).second)
        return name;
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (int n = 2;; ++n) {
        std::string candidate =
            extension.empty() ? fmt::format("{}-{}", base, n) : fmt::format("{}-{}.{}", base, n, extension);
        if (used.insert(candidate).second)
            return candidate;
    }
}

} // namespace quillmark::ShareComposer
