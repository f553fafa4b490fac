#pragma once

// Settings kept outside the library file: the window appearance, the shared
// level and mute of master playback and the per-project dismissals of two desk
// notices, all in the user defaults and read at each call; the distribution
// channel this program was built for; and the application's fixed web links.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/StillUpscale.h"
#include "platform/foundation/RawValues.h"
#include "platform/foundation/Uuid.h"
#include "platform/system/UserDefaults.h"

namespace quillmark {

struct QuillmarkProject;

namespace defaults_keys {
inline constexpr std::string_view appearance = "quillMark.appearance";
inline constexpr std::string_view masterPlaybackVolume = "quillmark.masterPlaybackVolume";
inline constexpr std::string_view masterPlaybackMuted = "quillmark.masterPlaybackMuted";
inline constexpr std::string_view deskNoticeDismissals = "quillmark.deskNoticeDismissals";
} // namespace defaults_keys

enum class QuillmarkAppearance { dark, light };

template <> struct RawValueTable<QuillmarkAppearance> {
    static constexpr std::array entries{
        std::pair{QuillmarkAppearance::dark, std::string_view{"dark"}},
        std::pair{QuillmarkAppearance::light, std::string_view{"light"}},
    };
};

// `dark` only when the stored text is exactly "dark"; `light` otherwise.
QuillmarkAppearance savedAppearance(const UserDefaults& defaults = UserDefaults::standard());

// The channel this program is distributed through, as built ("direct" here).
// Callers compare it with "appstore" exactly.
std::string distributionChannel();

// Level and mute shared by every master player.
struct MasterTransportAudio {
    float level = 1.0f; // 0...1
    bool muted = false;
    // Whether the current media has an audible track; unknown until probed.
    std::optional<bool> hasAudibleTrack;

    // Level 1 when none is stored; a stored level is held to 0...1 (negative
    // or not finite gives 0). The track is unknown.
    static MasterTransportAudio load(const UserDefaults& from);
    // Writes the level (held to 0...1 the same way) and the mute switch.
    void save(UserDefaults& to) const;

    // The speaker symbol of the level control, e.g. "speaker.wave.2.fill".
    std::string_view symbolName() const;

    bool operator==(const MasterTransportAudio&) const = default;
};

// The two desk notices: the path card, and the 4K upscale notice when `fourK`.
// A dismissal holds the notice's signature of that moment, so a notice comes
// back once its signature changes.
void dismissDeskNotice(const Uuid& projectID, bool fourK, std::string_view signature, UserDefaults& in);
bool isDeskNoticeDismissed(const Uuid& projectID, bool fourK, std::string_view signature,
                           const UserDefaults& in);
// Forgets every 4K notice dismissal.
void clearFourKNoticeDismissals(UserDefaults& in);

// "clip.mov|1920x1080": the master's name and size.
std::string pathCardSignature(const QuillmarkProject& project);
// "3840x2160|original".
std::string fourKNoticeSignature(const QuillmarkProject& project);
// A project with a master and no results yet, not ready or completed, whose
// card was not dismissed for its current master.
bool showsPathCard(const QuillmarkProject& project, const UserDefaults& in);
// A master of 4K or more while exported stills are not upscaled, unless
// dismissed for the master's current size.
bool showsFourKUpscaleNotice(const QuillmarkProject& project, StillUpscale upscale, const UserDefaults& in);

// Fixed pages of the maker's web site.
namespace QuillmarkLinks {
// Steps to convert a file Quillmark cannot read.
const std::string& converterURL();
const std::string& privacyURL();
const std::string& termsURL();
const std::string& supportURL();
} // namespace QuillmarkLinks

} // namespace quillmark
