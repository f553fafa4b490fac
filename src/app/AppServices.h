#pragma once

// What the application model is given when it is made: the seams through
// which it reaches the desktop, and the engine functions of other subsystems.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/library/LibraryFile.h"
#include "model/Transcript.h"
#include "model/social/SocialVersion.h"
#include "pipeline/LabelPerson.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class AppState;
class Clock;
class FileDialogs;
class FileRevealer;
class PackJobController;
class MasterSession;

namespace secrets {
class SecretBackend;
}

// One still handed to the thumbnail pass.
struct ThumbnailPassEntry {
    Uuid stillID;
    std::string path; // trimmed thumbnail path
    bool dark = false;

    bool operator==(const ThumbnailPassEntry&) const = default;
};

// Cuts (or reuses) one motion clip's cached file; see AppEngines.
using CachedMotionClip = std::function<std::optional<std::string>(
    const std::filesystem::path& master, const Uuid& motionID, double start, double duration,
    const std::optional<std::filesystem::path>& folder, std::stop_token stop)>;

// Renders one social version to a vertical MP4; see AppEngines.
using SocialVersionRender =
    std::function<void(const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
                       const std::filesystem::path& audio, const std::vector<TranscriptSegment>& transcript,
                       const std::filesystem::path& destination, std::stop_token stop)>;

// The interfaces through which the model reaches the desktop and time;
// tests give fakes here.
struct AppSeams {
    // Time for the debounced save and the preview restore's limit; the
    // machine's clock when not given.
    const Clock* clock = nullptr;

    // The window system's open and save panels.
    FileDialogs* dialogs = nullptr;

    // The file manager that the reveal actions show files in.
    FileRevealer* revealer = nullptr;

    // Resolves the selected master's grant when its access is restored after
    // a selection change (any thread); resolveBookmark with stale grants
    // refused when not given.
    std::function<std::filesystem::path(const std::vector<std::uint8_t>& grant)> resolveMasterGrant;

    // The keyring that keeps the image-edit key (used on workers); the
    // desktop keyring when not given.
    secrets::SecretBackend* secretStore = nullptr;

    // Time for the tagging pass's limit on each tag search, kept apart from
    // `clock` so that a pass never sleeps on the clock other waits are
    // driven by; the machine's clock when not given.
    const Clock* tagClock = nullptr;

    // The modal one-line text prompt with a title, a message and the buttons
    // "Save" and "Cancel": the typed text (perhaps empty) after Save, none
    // after any other ending. Without it nothing is asked, as if cancelled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& message)>
        promptForText;

    // The modal "Name this person" panel over a still's picture and the faces
    // found on it, with a suggested name (empty for none): the saved choice,
    // none when the panel was cancelled or closed. Without it a naming ends
    // without a change.
    std::function<std::optional<NamePersonChoice>(const NamingPicture& picture, const std::string& name)>
        namePersonPanel;

    // Opens a link (a web address or a file link) in the desktop's browser.
    // Without it nothing is opened.
    std::function<void(const std::string& url)> openURL;

    // The ports the Share preview server tries, in order; its own list
    // (8765 to 8775) when empty.
    std::vector<std::uint16_t> sharePreviewPorts;
};

// The functions of other subsystems that do the model's work. One that is
// not given is simply not run (the model keeps working without it).
struct AppEngines {
    // The frame analysis's ordering of a project's stills, run while the
    // library loads (off the main thread).
    FrameRanking rankFrames;

    // Sets the application-wide light or dark look (the window system).
    std::function<void(bool dark)> applyApplicationAppearance;

    // Starts the thumbnail pass of a project's stills in the background; it
    // applies its results on the main thread itself and is never cancelled.
    std::function<void(MasterSession& master, const Uuid& projectID, std::vector<ThumbnailPassEntry> entries)>
        thumbnailPass;

    // Starts the expression scan of a project's stills, keeping it in the
    // pack job's expression task.
    std::function<void(PackJobController& packJob, const Uuid& projectID)> expressionScan;

    // Starts restoring access to the selected master from its grant, keeping
    // it in the master session's preview resolution task.
    std::function<void(MasterSession& master, const std::vector<std::uint8_t>& grant)> restorePreview;

    // The masked stored image-edit key, none when no key is stored.
    std::function<std::optional<std::string>()> maskedImageEditKey;

    // Writes (or reuses) the cached clip file of one motion clip from a
    // readable master: master, motion id, start and duration in seconds, the
    // cache folder; the clip file's path, or none when it could not be made.
    // Without it no clip can be made.
    CachedMotionClip cachedMotionClip;

    // Renders one social version (off the main thread) from the sources (the
    // master first, then the extra clips), the song or master for sound and
    // the transcript into the destination file. Without it no vertical can
    // be exported.
    SocialVersionRender writeSocialVersion;
};

// The names of the engine functions that are not given, in declaration order.
std::vector<std::string> missingEngines(const AppEngines& engines);

struct AppServices {
    AppSeams seams;
    AppEngines engines;
};

} // namespace quillmark
