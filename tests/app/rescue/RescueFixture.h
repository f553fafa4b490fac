/*
 * Shared setup for the rescue tests: it writes a projects library, loads a model through the app
 * harness with the in-memory keyring as its secret store, and points the image-edit base address
 * at the local server, which by default answers with a green picture. Helpers switch each Rescue
 * between the local tool and the image-edit route, run a Rescue until its end callback fires, and
 * pull the uploaded picture back out of a captured request.
 */
#pragma once

// A model with projects whose masters are solid-colour movies, an in-memory
// keyring holding a key, the 127.0.0.1 server standing in for the
// image-edit service, and a fake local creative tool in ~/.local/bin.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "../../stills/rescue/FakeCreativeTool.h"
#include "app/AppState.h"
#include "app/rescue/RescueController.h"
#include "platform/foundation/Base64.h"
#include "platform/system/UserDefaults.h"
#include "platform/system/grants/Bookmarks.h"
#include "stills/rescue/OpenAIImageEditClient.h"
#include "stills/rescue/RescueConsent.h"
#include "stills/rescue/SeedVR2Runner.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/FakeSecretBackend.h"
#include "support/LocalHttpServer.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark::test {

class RescueFixture : public TempHomeTest {
  protected:
    // Needs ffmpeg for the master movies and the tool's 96 × 64 green output, made once per test.
    void SetUp() override {
        QM_REQUIRE_FFMPEG();
        keys.put("sk-test-0123456789abcdef");
        UserDefaults::standard().setString(ImageEditSession::apiBaseKey, server.address(""));
        server.answer("/v1/images/edits", {200, b64Answer(pictureBytes(Qt::green, "PNG"))});
        redrawnPNG = makeMedia(temp.home(), "redrawn.png",
                               {"-f", "lavfi", "-i", "color=c=green:size=96x64", "-frames:v", "1"});
    }

    // Encodes a 64 × 36 picture of one colour in the given format, entirely in memory.
    static std::vector<std::uint8_t> pictureBytes(Qt::GlobalColor colour, const char* format) {
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return {bytes.begin(), bytes.end()};
    }
    // Wraps the picture as base64 in the first data entry, the shape the image-edit client reads.
    static std::string b64Answer(const std::vector<std::uint8_t>& image) {
        return R"({"created":1,"data":[{"b64_json":")" + base64Encode(image) + R"("}]})";
    }

    // A 320 × 180 one-second movie of one colour.
    std::filesystem::path master(const std::string& name, const std::string& colour) {
        // Encodes as H.264 with yuv420p.
        return makeMedia(temp.home(), name,
                         args({{"-f", "lavfi", "-i", "color=c=" + colour + ":s=320x180:d=1"},
                               {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    }

    // Stills sit at 0.1 + 0.08 × index seconds: ten stills end at 0.82 and index 11 at 0.98, all
    // inside the one-second master.
    QuillmarkProject project(const std::string& artist, const std::string& colour, std::size_t stills,
                             PackPreset preset = PackPreset::press) {
        QuillmarkProject made = namedProject(artist);
        made.preset = preset;
        made.pack = PackConfig(preset);
        made.sourceBookmark = makeBookmark(master(artist + ".mp4", colour));
        made.sourceWidth = 320;
        made.sourceHeight = 180;
        for (std::size_t index = 0; index < stills; ++index) {
            CandidateFrame still;
            still.id = Uuid::random();
            still.timestamp = 0.1 + 0.08 * static_cast<double>(index);
            made.frames.push_back(still);
        }
        return made;
    }

    // Writes the library before loading, so the model starts with these projects; keys is a
    // fixture member and lives as long as the model.
    AppState& start(std::vector<QuillmarkProject> projects) {
        PersistedState stored;
        stored.projects = std::move(projects);
        writeLibrary(stored);
        AppServices services;
        services.seams.secretStore = &keys;
        return harness.startLoaded(services);
    }

    // Points the library at a model folder and installs a fake tool that
    // writes a green PNG after running `before`.
    void useLocalModel(AppState& model, const std::string& before = "") {
        const std::filesystem::path folder = temp.home() / "model";
        for (const auto name : SeedVR2Runner::pyTorch7BFiles)
            writeTextFile(folder / name, "x");
        // The tool runs `before`, then copies the green PNG to the path in $out.
        writeFakeCreativeTool(temp.home() / ".local/bin/mflux-upscale-seedvr2",
                              before + "\ncp '" + redrawnPNG.string() + "' \"$out\"");
        LibraryLocations library = model.library();
        // Setting the model folder routes Rescue to the local tool.
        library.creativeModelBookmark = makeBookmark(folder);
        model.setLibrary(library);
    }
    // Clearing the model folder sends Rescue to the image-edit service.
    void useImageEdit(AppState& model) {
        LibraryLocations library = model.library();
        library.creativeModelBookmark.reset();
        model.setLibrary(library);
    }

    // Runs one Rescue to its end.
    bool rescueAndWait(AppState& model, const Uuid& frameID, const Uuid& projectID, bool confirmed = false) {
        bool ended = false;
        model.rescue().performRescue(frameID, confirmed, projectID, [&] { ended = true; });
        return runEventsUntil([&] { return ended; });
    }

    // at() throws for a missing still index; the project must exist.
    const CandidateFrame& still(AppState& model, const Uuid& projectID, std::size_t index) {
        return model.project(projectID)->frames.at(index);
    }

    // The JPEG of the n-th upload, taken out of its form.
    QImage uploadedStill(std::size_t index) const {
        const std::string body = server.captured().at(index).body;
        const std::size_t begin = body.find("\xFF\xD8\xFF");
        const std::size_t end = body.rfind("\r\n--");
        if (begin == std::string::npos || end == std::string::npos || end <= begin)
            return {};
        return QImage::fromData(reinterpret_cast<const uchar*>(body.data() + begin),
                                static_cast<int>(end - begin));
    }

    // Members are destroyed in reverse order, so the harness and its model go before the server
    // and keyring.
    FakeSecretBackend keys;
    LocalHttpServer server;
    std::filesystem::path redrawnPNG;
    AppStateHarness harness;
};

// The mean of a picture's centre pixel, as a colour name's main channel.
inline bool isMostly(const QImage& picture, Qt::GlobalColor colour) {
    if (picture.isNull())
        return false;
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    const QColor want(colour);
    return std::abs(centre.red() - want.red()) < 60 && std::abs(centre.green() - want.green()) < 60 &&
           std::abs(centre.blue() - want.blue()) < 60;
}

} // namespace quillmark::test
