#pragma once

// The application's small store of preferences kept outside the library file.
// Each value lives in one INI file; every call opens the file afresh, so
// nothing is cached and several stores on the same file agree.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

class UserDefaults {
  public:
    // The application's own store: "Quillmark/preferences.ini" in the user's
    // configuration folder ($XDG_CONFIG_HOME, else ~/.config), as the
    // environment names it at the moment of the call.
    static UserDefaults standard();
    static std::filesystem::path standardFile();

    explicit UserDefaults(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }

    bool contains(std::string_view key) const;

    // The stored text, or none when the key is absent or holds a collection.
    std::optional<std::string> stringValue(std::string_view key) const;
    // The stored number; 0 when the key is absent or does not hold a number.
    double doubleValue(std::string_view key) const;
    // The stored switch; false when the key is absent or holds no switch.
    bool boolValue(std::string_view key) const;
    // The stored dictionary, or none when the key is absent or holds anything
    // but a dictionary whose every value is text.
    std::optional<std::map<std::string, std::string>> stringDictionary(std::string_view key) const;

    void setString(std::string_view key, std::string_view value);
    // A value that is not finite is stored as 0, so it always reads back.
    void setDouble(std::string_view key, double value);
    void setBool(std::string_view key, bool value);
    void setStringDictionary(std::string_view key, const std::map<std::string, std::string>& value);
    void remove(std::string_view key);

  private:
    std::filesystem::path file_;
};

} // namespace quillmark
