/*
 * Tests call exportable first, which sets the master, song and exports members as it builds the
 * project, then start, which stores that single project as the library and loads a model from it
 * through the harness, and only then project(). The model's reveal requests land in revealer, so
 * tests can read which folders were shown.
 */
#pragma once

// A model with one project of three social versions, the second not kept,
// whose master, song and export folder are small stand-ins in the temporary
// home.

#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark::test {

// Every version made here spans the same range (start 2, duration 4), so versions differ only in
// caption, look, framing and whether they are kept.
inline SocialVersion version(CaptionStyle style, SocialLook look, SocialFraming framing, bool kept = true) {
    SocialVersion made;
    made.captionStyle = style;
    made.look = look;
    made.framing = framing;
    made.isKept = kept;
    made.rangeStart = 2;
    made.rangeDuration = 4;
    return made;
}

class SocialFixture : public TempHomeTest {
  protected:
    AppState& start(QuillmarkProject project, AppServices services = {}) {
        // Set on the services passed in, so any revealer a test supplies is replaced by the
        // recording one.
        services.seams.revealer = &revealer;
        PersistedState stored;
        stored.projects = {std::move(project)};
        // The library must be on disk before startLoaded, which loads the model from it.
        writeLibrary(stored);
        AppState& model = harness.startLoaded(services);
        return model;
    }

    QuillmarkProject exportable(bool withSong) {
        QuillmarkProject project = namedProject("AC/DC");
        master = writeTextFile(temp.home() / "master.mp4", "m");
        song = writeTextFile(temp.home() / "song.wav", "s");
        exports = temp.home() / "Exports";
        std::filesystem::create_directories(exports);
        project.sourceBookmark = makeBookmark(master);
        project.outputBookmark = makeBookmark(exports);
        if (withSong)
            project.audioBookmark = makeBookmark(song);
        project.socialVersions = {version(CaptionStyle::clean, SocialLook::natural, SocialFraming::story),
                                  version(CaptionStyle::block, SocialLook::night, SocialFraming::wide, false),
                                  version(CaptionStyle::poster, SocialLook::film, SocialFraming::closeup)};
        return project;
    }

    // Dereferences without a check, so it is only valid after start has loaded a model with a
    // selected project.
    const QuillmarkProject& project() { return *harness.model->selectedProject(); }

    AppStateHarness harness;
    RecordingRevealer revealer;
    std::filesystem::path master, song, exports;
};

} // namespace quillmark::test
