#pragma once

// A loaded application model in a temporary home, real small media made with
// ffmpeg, grants for them, and waits for the background work of an intake.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/drops/FakeClipWriter.h"
#include "app/master/MasterSession.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark::test {

class IntakeTest : public TempHomeTest {
  protected:
    AppStateHarness harness;
    FakeClipWriter clips;
    std::filesystem::path media = temp.home() / "Media";

    void SetUp() override { std::filesystem::create_directories(media); }

    void TearDown() override {
        if (harness.model)
            settle();
    }

    // Restores go through the model's own restore; clips through the fake writer.
    AppServices services() {
        AppServices services;
        services.engines.restorePreview = [](MasterSession& master, const std::vector<std::uint8_t>& grant) {
            master.resolvePreviewAccess(grant);
        };
        clips.install(services);
        return services;
    }

    AppState& start() { return harness.startLoaded(services()); }
    AppState& model() { return *harness.model; }

    // Runs the event loop until no follow-up of an attach, preparation, clip
    // rebuild or lyric check is running.
    // What a finished task posted to the main thread is applied too.
    bool settle() {
        AppState& state = *harness.model;
        const MasterTasks& master = AppStateTestAccess::masterTasks(state);
        auto idle = [&] {
            return test::AppStateTestAccess::attachTasks(state).runningCount() == 0 &&
                   master.attachTasks.runningCount() == 0 && !master.readablePreviewTask.isActive() &&
                   !master.motionRebuildTask.isActive() && !master.lyricAudioTask.isActive();
        };
        do {
            if (!runEventsUntil(idle, std::chrono::seconds(60)))
                return false;
            runEventsFor(std::chrono::milliseconds(50));
        } while (!idle());
        harness.waitForWrites();
        return true;
    }

    // An H.264 master of two seconds, 160x120 at 25 frames, with a tone.
    std::filesystem::path masterWithAudio(const std::string& name = "master.mp4") {
        return makeMedia(
            media, name,
            args({testPicture(2), testTone(2), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}}));
    }
    std::filesystem::path masterWithoutAudio(const std::string& name = "silent.mp4") {
        return makeMedia(media, name, args({testPicture(2), {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    }
    // A three-second song.
    std::filesystem::path song(const std::string& name = "song.m4a") {
        return makeMedia(media, name, args({testTone(3), {"-c:a", "aac"}}));
    }
    // A VP9 WebM master, which is read through an encoded proxy.
    std::filesystem::path webmMaster(const std::string& name = "master.webm") {
        return makeMedia(media, name,
                         args({testPicture(2, 160, 120, 25),
                               testTone(2),
                               {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-deadline", "realtime",
                                "-cpu-used", "8", "-c:a", "libopus"}}));
    }

    static PickedItem picked(const std::filesystem::path& url) { return {url, makeBookmark(url)}; }
};

} // namespace quillmark::test
