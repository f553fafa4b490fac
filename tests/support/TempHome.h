#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace quillmark::test {

// A fresh folder that is removed with everything in it when the value dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points HOME and the XDG folders (data, cache, state, config) at a fresh
// temporary home for the life of the value, then restores the environment.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& home() const { return dir_.path(); }
    std::filesystem::path dataHome() const { return home() / ".local/share"; }
    std::filesystem::path cacheHome() const { return home() / ".cache"; }
    std::filesystem::path stateHome() const { return home() / ".local/state"; }
    std::filesystem::path configHome() const { return home() / ".config"; }

private:
    TempDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Test fixture base that gives every test its own temporary home.
class TempHomeTest : public ::testing::Test {
protected:
    TempHome temp;
};

// Writes text to a file, creating its folder; returns the path.
std::filesystem::path writeTextFile(const std::filesystem::path& path, const std::string& text);

} // namespace quillmark::test
