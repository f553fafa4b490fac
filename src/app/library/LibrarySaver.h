#pragma once

// The one writer of the library file. The main thread hands over a copy of
// the library (or a finished text); a worker thread encodes it, writes it,
// flushes it to disk and renames it into place, so the main thread neither
// encodes a large library nor waits for the disk. Saves handed over while a
// write runs replace each other: only the newest is written next. The
// backup of the run is made by the first write.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "app/library/LibraryFile.h"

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
    // Queues `state`, encoded on the worker, as the library file in
    // `folder`; a failed encoding is reported like a failed write.
    void save(std::filesystem::path folder, PersistedState state);

    // Blocks until everything queued so far has been written (or failed).
    void flush();

  private:
    struct Write {
        std::filesystem::path folder;
        std::function<std::string()> contents;
    };

    void queue(Write write);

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
