/*
 * Implements the scratch-folder and temporary-home helpers. TempDir makes a unique folder under
 * the system temp path and removes its whole tree on destruction. TempHome builds on it: it saves
 * HOME and four XDG variables, points them at folders inside the TempDir, and restores each
 * variable to its earlier state when it dies.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quillmark::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quillmark-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Could not make a temporary folder for a test.");
    // Resolving symlinks in the temp path makes the stored path match paths the code under test
    // canonicalises.
    path_ = fs::canonical(pattern);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ignored);
}

TempHome::TempHome() {
    const std::map<std::string, fs::path> variables{
        {"HOME", home()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_CACHE_HOME", cacheHome()},
        {"XDG_STATE_HOME", stateHome()},
        {"XDG_CONFIG_HOME", configHome()},
    };
    for (const auto& [name, value] : variables) {
        const char* previous = std::getenv(name.c_str());
        // An unset variable is saved as nullopt so the destructor unsets it instead of setting it
        // empty.
        saved_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
        // Each folder exists before its variable points at it.
        fs::create_directories(value);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

TempHome::~TempHome() {
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

fs::path writeTextFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode writes the text byte for byte. An open or write failure is not reported.
    std::ofstream stream(path, std::ios::binary);
    stream << text;
    return path;
}

} // namespace quillmark::test
