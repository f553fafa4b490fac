#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace quillmark {

// The platform's own failure to reach a file through a grant: the operating
// system's error code with a full sentence naming the item.
class FileAccessError : public std::system_error {
  public:
    FileAccessError(std::error_code code, const std::filesystem::path& path);

    // Grant bytes that are not a grant this system made, or were damaged.
    static FileAccessError unreadableGrant();

    const char* what() const noexcept override { return sentence_.c_str(); }

  private:
    struct Sentence {
        std::string text;
    };
    FileAccessError(std::error_code code, Sentence sentence);
    std::string sentence_;
};

} // namespace quillmark
