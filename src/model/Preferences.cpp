/*
 * Reads and writes settings in the user defaults at each call, keeping no cache. Desk notice
 * dismissals share one string dictionary keyed by project id and notice name, each entry holding
 * the signature current when it was dismissed; a notice stays hidden only while its signature is
 * unchanged. The playback level is clamped on both load and save. The web links are built once
 * from a fixed site and a fixed set of pages.
 */
#include "model/Preferences.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "BuildInfo.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

namespace {

constexpr std::string_view pathCardNotice = "pathCard";
constexpr std::string_view fourKNotice = "fourKUpscale";

float clampedLevel(double level) {
    // E.g. 1.7 becomes 1.0, and NaN or -0.2 becomes 0.
    if (!std::isfinite(level) || level < 0)
        return 0.0f;
    return static_cast<float>(std::min(level, 1.0));
}

std::string dismissalKey(const Uuid& projectID, bool fourK) {
    // A 4K notice key ends in "|fourKUpscale", the suffix clearFourKNoticeDismissals matches.
    return fmt::format("{}|{}", projectID.toString(), fourK ? fourKNotice : pathCardNotice);
}

// Anything but a dictionary of texts counts as no dismissals; the next write
// replaces it.
std::map<std::string, std::string> dismissals(const UserDefaults& defaults) {
    return defaults.stringDictionary(defaults_keys::deskNoticeDismissals)
        .value_or(std::map<std::string, std::string>{});
}

const std::string& siteLink(std::string_view path) {
    // Built once on first use; at() throws for any page not listed here, so only these four can be
    // asked for.
    static const std::map<std::string_view, std::string> links = [] {
        constexpr std::string_view site = "https://quillmark.app";
        std::map<std::string_view, std::string> built;
        for (std::string_view page : {"/converter", "/privacy", "/terms", "/support"})
            built.emplace(page, fmt::format("{}{}", site, page));
        return built;
    }();
    return links.at(path);
}

} // namespace

QuillmarkAppearance savedAppearance(const UserDefaults& defaults) {
    return defaults.stringValue(defaults_keys::appearance) == "dark" ? QuillmarkAppearance::dark
                                                                     : QuillmarkAppearance::light;
}

std::string distributionChannel() {
    return build::distributionChannel;
}

MasterTransportAudio MasterTransportAudio::load(const UserDefaults& from) {
    MasterTransportAudio audio;
    // Without a stored level the default 1.0 stays; a stored one is clamped so it cannot leave
    // 0...1.
    if (from.contains(defaults_keys::masterPlaybackVolume))
        audio.level = clampedLevel(from.doubleValue(defaults_keys::masterPlaybackVolume));
    audio.muted = from.boolValue(defaults_keys::masterPlaybackMuted);
    return audio;
}

void MasterTransportAudio::save(UserDefaults& to) const {
    to.setDouble(defaults_keys::masterPlaybackVolume, clampedLevel(level));
    to.setBool(defaults_keys::masterPlaybackMuted, muted);
}

std::string_view MasterTransportAudio::symbolName() const {
    // Comparing with false keeps an unknown track on the level symbols; only a known silent track
    // shows the slashed speaker.
    if (hasAudibleTrack == false)
        return "speaker.slash";
    if (muted)
        return "speaker.slash.fill";
    // E.g. level 0.2 gives one wave and 0.5 two; 0.001 and below count as silent.
    if (!std::isfinite(level) || level <= 0.001f)
        return "speaker.fill";
    if (level < 0.34f)
        return "speaker.wave.1.fill";
    return "speaker.wave.2.fill";
}

void dismissDeskNotice(const Uuid& projectID, bool fourK, std::string_view signature, UserDefaults& in) {
    // Rewrites the whole dictionary; a second dismissal of the same notice replaces its stored
    // signature.
    auto dictionary = dismissals(in);
    dictionary[dismissalKey(projectID, fourK)] = std::string(signature);
    in.setStringDictionary(defaults_keys::deskNoticeDismissals, dictionary);
}

bool isDeskNoticeDismissed(const Uuid& projectID, bool fourK, std::string_view signature,
                           const UserDefaults& in) {
    const auto dictionary = dismissals(in);
    const auto found = dictionary.find(dismissalKey(projectID, fourK));
    // A stored signature that differs from the current one counts as not dismissed, so the notice
    // returns after the master changes.
    return found != dictionary.end() && found->second == signature;
}

void clearFourKNoticeDismissals(UserDefaults& in) {
    auto dictionary = dismissals(in);
    const std::string suffix = fmt::format("|{}", fourKNotice);
    const auto removed =
        std::erase_if(dictionary, [&](const auto& entry) { return entry.first.ends_with(suffix); });
    // Writes back only when something was removed, so an unreadable stored value stays untouched
    // when nothing is cleared.
    if (removed > 0)
        in.setStringDictionary(defaults_keys::deskNoticeDismissals, dictionary);
}

std::string pathCardSignature(const QuillmarkProject& project) {
    return fmt::format("{}|{}x{}", project.sourceDisplayName, project.sourceWidth, project.sourceHeight);
}

std::string fourKNoticeSignature(const QuillmarkProject& project) {
    return fmt::format("{}x{}|original", project.sourceWidth, project.sourceHeight);
}

bool showsPathCard(const QuillmarkProject& project, const UserDefaults& in) {
    // All five must hold: a bookmarked master, no stills, no versions, a phase other than ready or
    // completed, and no dismissal matching the current name and size.
    return project.sourceBookmark.has_value() && project.frames.empty() && project.socialVersions.empty() &&
           project.phase != JobPhase::ready && project.phase != JobPhase::completed &&
           !isDeskNoticeDismissed(project.id, false, pathCardSignature(project), in);
}

bool showsFourKUpscaleNotice(const QuillmarkProject& project, StillUpscale upscale, const UserDefaults& in) {
    // The longer side decides, so a 2160x3840 portrait master counts as 4K too.
    return std::max(project.sourceWidth, project.sourceHeight) >= 3840 && upscale == StillUpscale::original &&
           !isDeskNoticeDismissed(project.id, true, fourKNoticeSignature(project), in);
}

namespace QuillmarkLinks {
const std::string& converterURL() {
    return siteLink("/converter");
}
const std::string& privacyURL() {
    return siteLink("/privacy");
}
const std::string& termsURL() {
    return siteLink("/terms");
}
const std::string& supportURL() {
    return siteLink("/support");
}
} // namespace QuillmarkLinks

} // namespace quillmark
