/*
 * Implements the project value. It covers making a new project, putting an interrupted job back
 * into a resumable phase, applying song-section chips, and setters for the pack, folder names,
 * thumbnails and crops. It also covers derived queries for status lines and stem or transcript
 * freshness, plus JSON coding. Setters change the value in place and the queries only read fields.
 * Pack counts go through the same clamp both in `setPack` and when a file is read, so a stored
 * project never holds counts outside the limits. `from_json` builds a fresh project and assigns it
 * only at the end.
 */
#include "model/QuillmarkProject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "model/DisplayTexts.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

// Upper limits applied by `clampedCounts`, and nowhere else in this code.
constexpr int maximumHeroCount = 80;
constexpr int maximumSocialCount = 240;
constexpr int maximumMotionCount = 40;

// Counts a project may store, whatever a caller or an older file hands in.
PackConfig clampedCounts(PackConfig config) {
    // Negative counts become 0 and oversized ones become the limit. For example, 500 stills
    // becomes 240 and -3 heroes becomes 0.
    config.heroCount = std::clamp(config.heroCount, 0, maximumHeroCount);
    config.socialCount = std::clamp(config.socialCount, 0, maximumSocialCount);
    config.motionCount = std::clamp(config.motionCount, 0, maximumMotionCount);
    return config;
}

// Replaces `field` when the key is present and not null; a missing key keeps
// the value the field already holds (the new project's).
template <class T> void readIfPresent(const Json& json, std::string_view key, T& field) {
    if (auto value = optional<T>(json, key))
        field = std::move(*value);
}

// The stored sizes are 64-bit, so they are held to 0 and the `int` maximum before being formatted
// as a resolution.
int displayInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

void to_json(Json& json, const NamedPerson& person) {
    json = Json::object();
    json["id"] = person.id;
    json["name"] = person.name;
    json["printData"] = person.printData;
}

// There is no fallback here: unlike the project itself, a person record must carry all three keys.
void from_json(const Json& json, NamedPerson& person) {
    person.id = required<Uuid>(json, "id");
    person.name = required<std::string>(json, "name");
    person.printData = required<std::vector<std::uint8_t>>(json, "printData");
}

std::optional<QuillmarkProject>
QuillmarkProject::create(std::string_view artist, std::string_view song,
                         const std::optional<std::vector<std::uint8_t>>& outputBookmark,
                         std::string_view outputName,
                         const std::optional<std::vector<std::uint8_t>>& defaultOutputBookmark,
                         std::string_view defaultOutputName) {
    // A whitespace-only artist counts as empty. The song may end up empty.
    std::string trimmedArtist = trimmed(artist);
    if (trimmedArtist.empty())
        return std::nullopt;
    QuillmarkProject project;
    project.artist = std::move(trimmedArtist);
    project.song = trimmed(song);
    // The chosen grant wins even when its name is empty. Each name is taken from the same branch
    // as its grant, so a grant and a name from different folders never mix. With neither grant,
    // both fields stay empty.
    if (outputBookmark) {
        project.outputBookmark = outputBookmark;
        project.outputDisplayName = std::string(outputName);
    } else if (defaultOutputBookmark) {
        project.outputBookmark = defaultOutputBookmark;
        project.outputDisplayName = std::string(defaultOutputName);
    }
    return project;
}

// Unlike `markJobInterrupted`, this clears `lastError` and falls back to idle when there is
// nothing to show.
void QuillmarkProject::recoverInterruptedJob() {
    if (!isBusy())
        return;
    needsResume = true;
    // Checks frames, motions and social versions. Any one of them makes the project ready.
    phase = hasAssets() ? JobPhase::ready : JobPhase::idle;
    progress = 0;
    lastError.reset();
}

// Always lands on ready, even without assets, and keeps `lastError`. Phases that are not busy are
// left untouched.
void QuillmarkProject::markJobInterrupted() {
    if (!isBusy())
        return;
    needsResume = true;
    phase = JobPhase::ready;
    progress = 0;
}

void QuillmarkProject::selectSongSection(const std::string& name) {
    // Detection runs only for an empty list. The duration passed is at least 1 s, so an unmeasured
    // master (0) is detected over 1 s.
    if (socialSections.empty())
        socialSections =
            SongSection::detectSections(audioEnergy, transcript, {}, preset, std::max(sourceDuration, 1.0));
    // A zero range reads as "no range" in `hasSocialRange`. Every section with the whole-range
    // name is marked selected, and all others are cleared.
    if (name == wholeRangeSectionName) {
        socialRangeStart = 0;
        socialRangeDuration = 0;
        for (auto& section : socialSections)
            section.isSelected = section.name == wholeRangeSectionName;
        return;
    }
    // The range comes from the first section with the name, but the loop below selects every
    // section that shares that name.
    const auto found = std::find_if(socialSections.begin(), socialSections.end(),
                                    [&](const SongSection& section) { return section.name == name; });
    if (found == socialSections.end())
        return;
    socialRangeStart = found->start;
    // The 0.5 s floor keeps the result above the "no range" threshold. For example, a 0.2 s
    // section still gives 0.5 s.
    socialRangeDuration = std::max(found->duration, 0.5);
    for (auto& section : socialSections)
        section.isSelected = section.name == name;
}

void QuillmarkProject::setFolderName(std::string_view name, PackFolder folder) {
    std::string* field = nullptr;
    // A value outside these cases leaves `field` null, so nothing is stored.
    switch (folder) {
    case PackFolder::heroes:
        field = &heroFolder;
        break;
    case PackFolder::stills:
        field = &stillsFolder;
        break;
    case PackFolder::clips:
        field = &clipsFolder;
        break;
    case PackFolder::delivery:
        field = &deliveryFolder;
        break;
    case PackFolder::verticals:
        field = &verticalsFolder;
        break;
    case PackFolder::stems:
        field = &stemsFolder;
        break;
    case PackFolder::proofs:
        field = &proofsFolder;
        break;
    case PackFolder::print:
        field = &printFolder;
        break;
    }
    if (field != nullptr)
        *field = std::string(name);
}

void QuillmarkProject::setPack(const PackConfig& config) {
    // The preset is overwritten after clamping, so any preset carried in `config` is ignored.
    pack = clampedCounts(config);
    pack.preset = preset;
}

void QuillmarkProject::setThumbnailPath(const std::filesystem::path& file, const Uuid& frameID) {
    const auto frame =
        std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.id == frameID; });
    if (frame != frames.end())
        frame->thumbnailPath = file.string();
}

void QuillmarkProject::setManualCrop(const FrameCropWindow& rectangle, FrameCropMode mode,
                                     const Uuid& frameID) {
    // Auto and source modes take no window, so they return before looking up the still.
    if (mode == FrameCropMode::autoCrop || mode == FrameCropMode::source)
        return;
    const auto frame =
        std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.id == frameID; });
    if (frame == frames.end())
        return;
    FrameCropWindow window;
    // Normalises a rectangle dragged the other way. For example, x 0.8 and width -0.3 become x 0.5
    // and width 0.3.
    window.x = std::min(rectangle.x, rectangle.x + rectangle.width);
    window.y = std::min(rectangle.y, rectangle.y + rectangle.height);
    window.width = std::abs(rectangle.width);
    window.height = std::abs(rectangle.height);
    frame->cropMode = mode;
    // Windows are keyed by the mode's raw value. Storing one replaces only that mode's earlier
    // window and keeps the windows of other modes.
    frame->manualCrops[std::string(rawValue(mode))] = window;
}

std::string QuillmarkProject::title() const {
    if (!artist.empty() && !song.empty())
        return artist + " \u2014 " + song;
    if (!artist.empty())
        return artist;
    if (!song.empty())
        return song;
    return "Untitled Project";
}

bool QuillmarkProject::isBusy() const {
    // Only analyzing and exporting count as busy. Ready, completed, cancelled and failed do not.
    return phase == JobPhase::analyzing || phase == JobPhase::exporting;
}

bool QuillmarkProject::hasAssets() const {
    return !frames.empty() || !motions.empty() || !socialVersions.empty();
}

bool QuillmarkProject::hasNoSelection() const {
    return selectedAssetCount() == 0;
}

// Stills and clips count when selected, versions when kept.
int QuillmarkProject::selectedAssetCount() const {
    const auto keptFrames =
        std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.isSelected; });
    const auto keptMotions =
        std::count_if(motions.begin(), motions.end(), [](const auto& m) { return m.isSelected; });
    const auto keptVersions =
        std::count_if(socialVersions.begin(), socialVersions.end(), [](const auto& v) { return v.isKept; });
    return static_cast<int>(keptFrames + keptMotions + keptVersions);
}

bool QuillmarkProject::hasSocialRange() const {
    // A NaN duration fails the first test, and a NaN or infinite start fails the second.
    return socialRangeDuration >= 0.5 && std::isfinite(socialRangeStart) && socialRangeStart >= 0;
}

bool QuillmarkProject::needsFramesForSocialRange() const {
    // The range is built from the names of the selected sections and the stored start and length,
    // bounded by the master's duration.
    const auto range = SongSection::clampedRange(SongSection::names(SongSection::selected(socialSections)),
                                                 socialRangeStart, socialRangeDuration, sourceDuration);
    const double length = range.upper - range.lower;
    // A short range is covered by any still at all.
    if (!(length >= 0.5 && length > 20))
        return frames.empty();

    std::optional<double> earliest;
    std::optional<double> latest;
    for (const auto& frame : frames) {
        const double time = frame.timestamp;
        // Stills up to 0.25 s before and 0.5 s after the range still count. NaN timestamps are
        // skipped.
        if (time < range.lower - 0.25 || time > range.upper + 0.5 || std::isnan(time))
            continue;
        earliest = earliest ? std::min(*earliest, time) : time;
        latest = latest ? std::max(*latest, time) : time;
    }
    // No still falls within the range, so frames are needed.
    if (!latest)
        return true;
    // Frames are needed when the latest still ends before 75% of the range, or when the stills
    // span less than 20% of it (capped at 24 s). For a 100 s range starting at 10, stills must
    // reach 85 and span 20 s. For a 200 s range, the span needed is 24 s, not 40 s.
    return range.lower + 0.75 * length > *latest || *latest - *earliest < std::min(0.2 * length, 24.0);
}

bool QuillmarkProject::hasUsableStems(const StemFileChecks& checks) const {
    // The cache answer is asked first. An empty callback counts as false, so with neither set the
    // stems are never usable.
    if (checks.hasCachedStems && checks.hasCachedStems(*this))
        return true;
    return checks.looksSeparated && checks.looksSeparated(std::filesystem::path(vocalStemPath),
                                                          std::filesystem::path(instrumentalStemPath));
}

bool QuillmarkProject::hasCompleteTranscript() const {
    return transcriptStatus == TranscriptStatus::complete && !transcript.empty();
}

bool QuillmarkProject::stemsAreCurrent(std::string_view sourceKey, const StemFileChecks& checks) const {
    if (!hasUsableStems(checks))
        return false;
    // An unrecorded key accepts any source key.
    return audioWorkSourceKey.empty() || audioWorkSourceKey == sourceKey;
}

bool QuillmarkProject::transcriptIsCurrent(std::string_view sourceKey) const {
    if (!hasCompleteTranscript())
        return false;
    return audioWorkSourceKey.empty() || audioWorkSourceKey == sourceKey;
}

bool QuillmarkProject::canRunExport() const {
    // Export needs the master's grant and at least one asset. The phase is not checked here.
    return sourceBookmark.has_value() && hasAssets();
}

std::string QuillmarkProject::statusLine() const {
    switch (phase) {
    case JobPhase::idle:
        return sourceBookmark ? "Master loaded" : "No master";
    case JobPhase::analyzing:
        return "Analyzing";
    case JobPhase::ready:
        // The count is of kept or selected assets, not of all assets.
        return fmt::format("{} assets ready", selectedAssetCount());
    case JobPhase::exporting:
        return "Exporting";
    case JobPhase::completed:
        return "Pack delivered";
    case JobPhase::cancelled:
        return "Cancelled";
    case JobPhase::failed:
        return "Needs attention";
    }
    // Reached only for a phase value outside the enum, which then gives an empty line.
    return {};
}

std::optional<std::string> QuillmarkProject::masterSummary() const {
    std::vector<std::string> parts;
    // Each part appears only when its value is known and positive. The order is duration,
    // resolution, frame rate, "MASTER".
    if (sourceDuration > 0)
        parts.push_back(clockText(sourceDuration));
    if (sourceWidth > 0 && sourceHeight > 0)
        parts.push_back(resolutionLabel(displayInt(sourceWidth), displayInt(sourceHeight)));
    if (sourceFrameRate > 0)
        parts.push_back(fmt::format("{:.0f} FPS", std::round(sourceFrameRate)));
    if (!sourceDisplayName.empty())
        parts.emplace_back("MASTER");
    if (parts.empty())
        return std::nullopt;
    // Parts are joined by three spaces, a middle dot and three spaces.
    return joined(parts, "   \u00B7   ");
}

std::optional<std::string> QuillmarkProject::personName(const Uuid& id) const {
    // The first person with the id wins.
    for (const auto& person : people)
        if (person.id == id)
            return person.name;
    return std::nullopt;
}

void to_json(Json& json, const QuillmarkProject& project) {
    json = Json::object();
    json["id"] = project.id;
    json["artist"] = project.artist;
    json["song"] = project.song;
    json["releaseDate"] = project.releaseDate;
    json["createdAt"] = project.createdAt;
    json["updatedAt"] = project.updatedAt;
    json["preset"] = project.preset;
    json["pack"] = project.pack;
    // Grants go through `putOptional`, so the key is left out when there is no grant.
    putOptional(json, "sourceBookmark", project.sourceBookmark);
    json["sourceDisplayName"] = project.sourceDisplayName;
    json["sourceDuration"] = project.sourceDuration;
    json["sourceWidth"] = project.sourceWidth;
    json["sourceHeight"] = project.sourceHeight;
    json["sourceFrameRate"] = project.sourceFrameRate;
    json["sourceIsAV1"] = project.sourceIsAV1;
    putOptional(json, "outputBookmark", project.outputBookmark);
    json["outputDisplayName"] = project.outputDisplayName;
    putOptional(json, "cacheBookmark", project.cacheBookmark);
    json["cacheDisplayName"] = project.cacheDisplayName;
    json["people"] = project.people;
    json["heroFolder"] = project.heroFolder;
    json["stillsFolder"] = project.stillsFolder;
    json["clipsFolder"] = project.clipsFolder;
    json["deliveryFolder"] = project.deliveryFolder;
    json["verticalsFolder"] = project.verticalsFolder;
    json["stemsFolder"] = project.stemsFolder;
    json["proofsFolder"] = project.proofsFolder;
    json["printFolder"] = project.printFolder;
    json["frames"] = project.frames;
    json["motions"] = project.motions;
    json["transcript"] = project.transcript;
    json["actionBeats"] = project.actionBeats;
    json["audioEnergy"] = project.audioEnergy;
    putOptional(json, "audioBookmark", project.audioBookmark);
    json["audioDisplayName"] = project.audioDisplayName;
    json["extraClipBookmarks"] = project.extraClipBookmarks;
    json["extraClipNames"] = project.extraClipNames;
    json["socialRangeStart"] = project.socialRangeStart;
    json["socialRangeDuration"] = project.socialRangeDuration;
    json["socialPacing"] = project.socialPacing;
    json["enabledCaptionStyles"] = project.enabledCaptionStyles;
    json["enabledCaptionFonts"] = project.enabledCaptionFonts;
    json["enabledLooks"] = project.enabledLooks;
    json["enabledFramings"] = project.enabledFramings;
    json["socialVersions"] = project.socialVersions;
    json["socialSections"] = project.socialSections;
    json["vocalStemPath"] = project.vocalStemPath;
    json["instrumentalStemPath"] = project.instrumentalStemPath;
    json["lastExportFolderPath"] = project.lastExportFolderPath;
    json["lastShareFolderPath"] = project.lastShareFolderPath;
    json["lastTranscriptPath"] = project.lastTranscriptPath;
    json["audioWorkSourceKey"] = project.audioWorkSourceKey;
    json["transcriptStatus"] = project.transcriptStatus;
    json["phase"] = project.phase;
    json["progress"] = project.progress;
    // Written the same way, so a project without an error has no "lastError" key.
    putOptional(json, "lastError", project.lastError);
    json["needsResume"] = project.needsResume;
}

void from_json(const Json& json, QuillmarkProject& project) {
    // Start from a new project made now, so a missing id is fresh and a
    // missing date is the time of reading.
    QuillmarkProject read;
    // Each missing key keeps the value of the new project, such as a random id or the current
    // time.
    readIfPresent(json, "id", read.id);
    readIfPresent(json, "artist", read.artist);
    readIfPresent(json, "song", read.song);
    readIfPresent(json, "releaseDate", read.releaseDate);
    readIfPresent(json, "createdAt", read.createdAt);
    readIfPresent(json, "updatedAt", read.updatedAt);

    // Files from before presets were stored were social rollouts; a stored
    // pack carries the preset it was made from, and that one wins.
    read.preset = valueOr(json, "preset", PackPreset::social);
    // A stored pack is clamped and its preset overrides the "preset" key. Without one, the pack is
    // built fresh from the preset that was read.
    if (auto stored = optional<PackConfig>(json, "pack")) {
        read.pack = clampedCounts(*stored);
        read.preset = read.pack.preset;
    } else {
        read.pack = PackConfig(read.preset);
    }

    // A grant missing from the file reads as none.
    read.sourceBookmark = optional<std::vector<std::uint8_t>>(json, "sourceBookmark");
    readIfPresent(json, "sourceDisplayName", read.sourceDisplayName);
    readIfPresent(json, "sourceDuration", read.sourceDuration);
    readIfPresent(json, "sourceWidth", read.sourceWidth);
    readIfPresent(json, "sourceHeight", read.sourceHeight);
    readIfPresent(json, "sourceFrameRate", read.sourceFrameRate);
    readIfPresent(json, "sourceIsAV1", read.sourceIsAV1);
    read.outputBookmark = optional<std::vector<std::uint8_t>>(json, "outputBookmark");
    readIfPresent(json, "outputDisplayName", read.outputDisplayName);
    read.cacheBookmark = optional<std::vector<std::uint8_t>>(json, "cacheBookmark");
    readIfPresent(json, "cacheDisplayName", read.cacheDisplayName);
    readIfPresent(json, "people", read.people);
    readIfPresent(json, "heroFolder", read.heroFolder);
    readIfPresent(json, "stillsFolder", read.stillsFolder);
    readIfPresent(json, "clipsFolder", read.clipsFolder);
    readIfPresent(json, "deliveryFolder", read.deliveryFolder);
    readIfPresent(json, "verticalsFolder", read.verticalsFolder);
    readIfPresent(json, "stemsFolder", read.stemsFolder);
    readIfPresent(json, "proofsFolder", read.proofsFolder);
    readIfPresent(json, "printFolder", read.printFolder);
    readIfPresent(json, "frames", read.frames);
    readIfPresent(json, "motions", read.motions);
    readIfPresent(json, "transcript", read.transcript);
    readIfPresent(json, "actionBeats", read.actionBeats);
    readIfPresent(json, "audioEnergy", read.audioEnergy);
    read.audioBookmark = optional<std::vector<std::uint8_t>>(json, "audioBookmark");
    readIfPresent(json, "audioDisplayName", read.audioDisplayName);
    readIfPresent(json, "extraClipBookmarks", read.extraClipBookmarks);
    readIfPresent(json, "extraClipNames", read.extraClipNames);
    readIfPresent(json, "socialRangeStart", read.socialRangeStart);
    readIfPresent(json, "socialRangeDuration", read.socialRangeDuration);
    readIfPresent(json, "socialPacing", read.socialPacing);
    // Present lists are taken exactly, an empty one included.
    readIfPresent(json, "enabledCaptionStyles", read.enabledCaptionStyles);
    readIfPresent(json, "enabledCaptionFonts", read.enabledCaptionFonts);
    readIfPresent(json, "enabledLooks", read.enabledLooks);
    readIfPresent(json, "enabledFramings", read.enabledFramings);
    readIfPresent(json, "socialVersions", read.socialVersions);
    readIfPresent(json, "socialSections", read.socialSections);
    readIfPresent(json, "vocalStemPath", read.vocalStemPath);
    readIfPresent(json, "instrumentalStemPath", read.instrumentalStemPath);
    readIfPresent(json, "lastExportFolderPath", read.lastExportFolderPath);
    readIfPresent(json, "lastShareFolderPath", read.lastShareFolderPath);
    readIfPresent(json, "lastTranscriptPath", read.lastTranscriptPath);
    readIfPresent(json, "audioWorkSourceKey", read.audioWorkSourceKey);
    readIfPresent(json, "transcriptStatus", read.transcriptStatus);
    readIfPresent(json, "phase", read.phase);
    readIfPresent(json, "progress", read.progress);
    // No key means no error, which matches how `to_json` leaves it out.
    read.lastError = optional<std::string>(json, "lastError");
    readIfPresent(json, "needsResume", read.needsResume);
    // Assigned only after every key has been read. If any read throws, `project` keeps its old
    // value.
    project = std::move(read);
}

} // namespace quillmark

std::size_t
std::hash<quillmark::NamedPerson>::operator()(const quillmark::NamedPerson& person) const noexcept {
    // Each field's hash is folded into the seed in turn. All three fields that `operator==`
    // compares feed the hash, so equal people hash equally.
    std::size_t seed = std::hash<quillmark::Uuid>{}(person.id);
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<std::string>{}(person.name));
    // The print bytes are viewed as characters, so the hash covers their exact content. An empty
    // print gives an empty view.
    mix(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(person.printData.data()), person.printData.size())));
    return seed;
}
