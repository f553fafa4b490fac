#pragma once

// Stand-ins for the creative upscale tool, which cannot be installed here:
// small shell scripts that act as the tool would in one situation.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempHome.h"

namespace quillmark::test {

// Writes an executable /bin/sh script with `body`; `$out` holds the value
// after "--output" and `$in` the one after "--image-path".
inline std::filesystem::path writeFakeCreativeTool(const std::filesystem::path& path,
                                                   const std::string& body) {
    writeTextFile(path, "#!/bin/sh\n"
                        "while [ $# -gt 0 ]; do\n"
                        "  case \"$1\" in --output) out=\"$2\";; --image-path) in=\"$2\";; esac\n"
                        "  shift\n"
                        "done\n" +
                            body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
    return path;
}

// The names in a folder, sorted; empty when it cannot be read.
inline std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quillmark::test
