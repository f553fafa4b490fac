/*
 * Runs a single-slot save queue with one worker thread. save wraps its payload in a Write whose
 * contents function runs on the worker, and queue overwrites any write the worker has not taken
 * yet. run takes the slot under the mutex, sets writing_, writes without the lock and clears
 * writing_ afterwards. flush waits on the same condition variable until the slot is empty and no
 * write is running.
 */
#include "app/library/LibrarySaver.h"

#include <exception>
#include <utility>

#include "app/library/LibraryFile.h"

namespace quillmark {

LibrarySaver::LibrarySaver(std::function<void(const std::string& reason)> failed)
    : failed_(std::move(failed)), worker_([this](std::stop_token stop) { run(std::move(stop)); }) {}

LibrarySaver::~LibrarySaver() {
    // The worker ends only after the write it is waiting on or running has finished (see run).
    worker_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

void LibrarySaver::save(std::filesystem::path folder, std::string contents) {
    queue(Write{std::move(folder), [contents = std::move(contents)] { return contents; }});
}

void LibrarySaver::save(std::filesystem::path folder, PersistedState state) {
    queue(Write{std::move(folder), [state = std::move(state)] { return encodeLibrary(state); }});
}

void LibrarySaver::queue(Write write) {
    {
        std::lock_guard lock(mutex_);
        // Replaces any write still waiting; that earlier write is dropped and never reported.
        queued_ = std::move(write);
    }
    changed_.notify_all();
}

void LibrarySaver::flush() {
    std::unique_lock lock(mutex_);
    // Both conditions are needed: an empty slot alone would let flush return while the taken write
    // is still going to disk.
    changed_.wait(lock, [&] { return !queued_ && !writing_; });
}

void LibrarySaver::run(std::stop_token stop) {
    for (;;) {
        std::unique_lock lock(mutex_);
        // A stop request still lets the queued write happen: a quit must not
        // lose the last save.
        if (!changed_.wait(lock, stop, [&] { return queued_.has_value(); }))
            return;
        Write write = std::move(*queued_);
        queued_.reset();
        writing_ = true;
        lock.unlock();

        std::optional<std::string> failure;
        try {
            // contents() is called inside the try, so an encoding failure from encodeLibrary
            // reaches `failed_` like a write failure.
            writeLibraryFile(write.folder, write.contents(), didBackup_);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (failure && failed_)
            failed_(*failure);

        lock.lock();
        // Cleared only after `failed_` returns, so flush also waits for the failure callback.
        writing_ = false;
        lock.unlock();
        changed_.notify_all();
    }
}

} // namespace quillmark
