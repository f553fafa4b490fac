// The Share preview server's reading of a request head: the target, the Host
// check, the file the target names inside a small Share folder (with a link
// out of it and one inside it) and its content type. Every path it gives
// must lie inside the folder, by text and by real path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "share/SharePreviewServerRequests.h"

namespace fs = std::filesystem;
namespace requests = quillmark::SharePreviewRequests;

namespace {

struct ShareFolder {
    ShareFolder() {
        std::string pattern = (fs::temp_directory_path() / "fuzz-share-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        base = pattern;
        root = base / "Share";
        fs::create_directories(root / "stills" / "inner");
        std::ofstream(root / "index.html") << "index";
        std::ofstream(root / "stills" / "a b.jpg") << "jpeg";
        std::ofstream(base / "outside.txt") << "outside";
        fs::create_symlink("../../outside.txt", root / "stills" / "out.jpg");
        fs::create_symlink("a b.jpg", root / "stills" / "in.jpg");
        fs::create_symlink("..", root / "stills" / "inner" / "up");
        realRoot = fs::canonical(root);
    }
    ~ShareFolder() {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
    fs::path base, root, realRoot;
};

bool inside(const fs::path& path, const fs::path& root) {
    const std::string& text = path.native();
    return text == root.native() || text.starts_with(root.native() + "/");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ShareFolder folder;
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    requests::isValidUtf8(head);
    requests::hostIsAllowed(head, 8765);
    requests::percentDecoded(head);

    const std::string target = requests::requestPath(head);
    const auto candidate = requests::fileURL(folder.root, target);
    if (!candidate)
        return 0;
    if (!inside(*candidate, folder.root) || candidate->native().find('\0') != std::string::npos)
        std::abort();
    for (const auto& piece : *candidate)
        if (piece == "..")
            std::abort();
    requests::contentType(*candidate);
    if (const auto real = requests::servedPath(folder.realRoot, *candidate);
        real && !inside(*real, folder.realRoot))
        std::abort();
    return 0;
}
