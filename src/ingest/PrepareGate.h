#pragma once

// One preparation per master state: the first caller for a key starts the
// work on a thread of its own; every later caller waits for that same work.
// A success is remembered for the rest of the process; a failure is
// forgotten, so the next call starts again. A caller that stops waiting does
// not stop the work.

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>

namespace quillmark {

class PrepareGate {
  public:
    using Operation = std::function<std::filesystem::path()>;

    static PrepareGate& shared();

    // The operation's path, or its error rethrown; Cancelled when `stop` is
    // requested while waiting.
    std::filesystem::path prepare(const std::string& key, Operation operation, std::stop_token stop = {});

  private:
    std::mutex mutex_;
    std::map<std::string, std::shared_future<std::filesystem::path>> tasks_;
};

} // namespace quillmark
