#pragma once

// A stand-in for the cached clip writer: writes a small file per motion clip
// (or none) and lets a test act between clips.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/AppServices.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Uuid.h"
#include "support/EventLoop.h"

namespace quillmark::test {

class FakeClipWriter {
  public:
    // What is written for a motion clip; a motion without an entry gets no clip.
    std::map<Uuid, std::string> bodies;
    // Where a motion's clip goes when not at "<folder>/MotionClips/<id>.mp4".
    std::map<Uuid, std::filesystem::path> places;
    // Runs on the worker before each clip, with the clip's 0-based call number.
    std::function<void(int call)> beforeWrite;

    std::vector<Uuid> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    void install(AppServices& services) {
        services.engines.cachedMotionClip = [this](const std::filesystem::path&, const Uuid& id, double,
                                                   double, const std::optional<std::filesystem::path>& folder,
                                                   std::stop_token) -> std::optional<std::string> {
            int call = 0;
            {
                std::lock_guard lock(mutex_);
                call = static_cast<int>(calls_.size());
                calls_.push_back(id);
            }
            if (beforeWrite)
                beforeWrite(call);
            const auto body = bodies.find(id);
            if (body == bodies.end())
                return std::nullopt;
            const auto place = places.count(id) ? places.at(id)
                                                : folder.value_or(std::filesystem::path()) / "MotionClips" /
                                                      (id.toString() + ".mp4");
            std::filesystem::create_directories(place.parent_path());
            writeFileAtomically(place, body->second);
            return place.string();
        };
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Uuid> calls_;
};

// Runs `body` on a worker while the main thread's event loop runs, until it returns.
inline bool runOnWorker(const std::function<void(std::stop_token)>& body, std::stop_source& stop) {
    std::atomic<bool> done{false};
    std::jthread worker([&] {
        body(stop.get_token());
        done = true;
    });
    const bool finished = runEventsUntil([&] { return done.load(); });
    if (!finished)
        stop.request_stop(); // so a worker waiting for the main thread lets go
    return finished;
}

} // namespace quillmark::test
