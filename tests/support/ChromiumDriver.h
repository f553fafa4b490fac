#pragma once

// Headless Chromium for page tests, driven over its DevTools pipe: commands
// as JSON texts ended by NUL on descriptor 3, answers and events the same way
// on descriptor 4. A page can be opened, typed into, evaluated (awaiting
// promises) and photographed. The browser runs with a temporary profile in
// its own process group and is closed when the value dies.

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <sys/types.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/UniqueFd.h"
#include "support/TempHome.h"

namespace quillmark::test {

class ChromiumDriver {
  public:
    // The browser command, or empty when Chromium is not installed.
    static std::filesystem::path browserPath();

    // Starts the browser on a blank page; throws std::runtime_error when it
    // cannot be started or does not answer.
    ChromiumDriver();
    ~ChromiumDriver();
    ChromiumDriver(const ChromiumDriver&) = delete;
    ChromiumDriver& operator=(const ChromiumDriver&) = delete;

    // Loads `url` in the page and waits for its load event.
    void open(const std::string& url);

    // The value of a script expression; a promise is awaited. Throws with the
    // page's message when the script throws.
    nlohmann::json evaluate(const std::string& expression);

    // Types text into the focused element, as a keyboard would.
    void insertText(const std::string& text);
    void pressEnter();

    // The page as PNG bytes.
    std::string screenshotPng();

  private:
    nlohmann::json call(const std::string& method, const nlohmann::json& params, bool inPage = true);
    nlohmann::json nextMessage(std::chrono::steady_clock::time_point deadline);
    void send(const nlohmann::json& message);
    // Closes the browser (killing its group when it does not go), reaps it
    // and closes the pipes.
    void shutDown() noexcept;

    TempDir profile_;
    pid_t pid_ = -1;
    UniqueFd toBrowser_;
    UniqueFd fromBrowser_;
    std::string pending_;
    std::deque<nlohmann::json> events_;
    int nextId_ = 1;
    std::string sessionId_;
};

} // namespace quillmark::test
