#include "platform/system/XdgFolders.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace quillmark {

namespace fs = std::filesystem;

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return fs::path(home);
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr)
        return fs::path(account->pw_dir);
    return fs::path("/");
}

fs::path xdgBaseFolder(const char* variable, const char* fallbackInHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return fs::path(value);
    return homeFolder() / fallbackInHome;
}

} // namespace quillmark
