#pragma once

// A project with clips over a real 4-s master made by ffmpeg (testsrc2 with
// a sine tone), loaded into a real model in a temporary home, with the
// application's clip session on the desktop player.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QMediaFormat>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "support/TranscriptBuilders.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/review/SocialViewFixture.h"

namespace quillmark::test {

inline MotionCandidate clipAt(double start, double duration, std::string reason = "Motion burst") {
    MotionCandidate clip;
    clip.id = Uuid::random();
    clip.start = start;
    clip.duration = duration;
    clip.score = 0.876;
    clip.reason = std::move(reason);
    return clip;
}

class ClipViewsTest : public TempHomeTest {
  protected:
    // Stores the project, starts the model with it selected and, when given,
    // makes `master` its readable preview.
    AppState& start(QuillmarkProject project,
                    const std::optional<std::filesystem::path>& master = std::nullopt,
                    AppServices services = {}) {
        project.updatedAt = {};
        PersistedState stored;
        stored.projects = {project};
        writeLibrary(stored);
        AppState& model = harness.startLoaded(std::move(services));
        if (master)
            AppStateTestAccess::master(model).resolvedPreviewURL = *master;
        return model;
    }

    static QuillmarkProject clipProject(std::vector<MotionCandidate> clips) {
        QuillmarkProject project = namedProject("Clips");
        project.transcript = {line(0.5, 1.5, "city lights are calling"), line(6, 2, "hold the line")};
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = 1;
        still.thumbnailPath = "/stills/one.jpg";
        project.frames = {still};
        project.motions = std::move(clips);
        return project;
    }

    // Skips the test when ffmpeg or the player's H.264 decoder is missing.
    std::filesystem::path makeMaster() {
        if (!mediaToolsAvailable())
            return {};
        return makeMedia(temp.home(), "master.mp4",
                         args({{"-f", "lavfi", "-i", "testsrc2=duration=4:size=640x360:rate=25"},
                               {"-f", "lavfi", "-i", "sine=frequency=440:duration=4"},
                               {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
    }

    static bool playerCanDecode() {
        return QMediaFormat()
            .supportedVideoCodecs(QMediaFormat::Decode)
            .contains(QMediaFormat::VideoCodec::H264);
    }

    const QuillmarkProject& stored() const { return *harness.model->selectedProject(); }

    AppStateHarness harness;
};

} // namespace quillmark::test
