#include "platform/foundation/VisibleEntries.h"

#include <system_error>

namespace quillmark {

namespace fs = std::filesystem;

void visitVisibleEntries(const fs::path& root,
                         const std::function<bool(const fs::directory_entry& entry)>& visit) {
    std::error_code error;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
    // A failed step ends the walk: the iterator is spent once it reports one.
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (walk->path().filename().string().starts_with(".")) {
            walk.disable_recursion_pending();
            continue;
        }
        if (!visit(*walk))
            return;
    }
}

} // namespace quillmark
