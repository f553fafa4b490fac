#pragma once

// The one writer of the library file. The main thread encodes the library
// and hands the text over; a worker thread writes it, flushes it to disk and
// renames it into place, so the main thread never waits for the disk. Texts
// handed over while a write runs replace each other: only the newest is
// written next. The backup of the run is made by the first write.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace quillmark {

class LibrarySaver {
  public:
    // `failed` gets the sentence of a write that failed; it is called on the
    // worker thread, with no lock held.
    explicit LibrarySaver(std::function<void(const std::string& reason)> failed);
    // Writes what is still waiting, then ends the worker.
    ~LibrarySaver();
    LibrarySaver(const LibrarySaver&) = delete;
    LibrarySaver& operator=(const LibrarySaver&) = delete;

    // Queues `contents` as the library file in `folder`. Returns at once.
    void save(std::filesystem::path folder, std::string contents);

    // Blocks until everything queued so far has been written (or failed).
    void flush();

  private:
    struct Write {
        std::filesystem::path folder;
        std::string contents;
    };

    void run(std::stop_token stop);

    std::function<void(const std::string&)> failed_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<Write> queued_;
    bool writing_ = false;
    bool didBackup_ = false; // the worker's own
    std::jthread worker_;    // last: it starts once everything above exists
};

} // namespace quillmark
