#pragma once

// One project of the studio: its master and song, what the analysis learnt
// about them, what the user decided, the pack it is to deliver and the state
// of its last job. A plain value: copied and replaced as a whole on every
// change, with no identity other than its `id`.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ActionBeat.h"
#include "model/AudioEnergySample.h"
#include "model/CandidateFrame.h"
#include "model/CaptionFont.h"
#include "model/MotionCandidate.h"
#include "model/PackConfig.h"
#include "model/PackFolder.h"
#include "model/PackPreset.h"
#include "model/SongSection.h"
#include "model/Transcript.h"
#include "model/social/BeatPacing.h"
#include "model/social/CaptionStyle.h"
#include "model/social/SocialFraming.h"
#include "model/social/SocialLook.h"
#include "model/social/SocialVersion.h"
#include "platform/foundation/IsoDate.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/RawValues.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// A person the user named in a project. Stills and motion clips point to
// people by `id`; `printData` is the archived face feature print that the
// face matching compares with the faces of stills.
struct NamedPerson {
    Uuid id = Uuid::random();
    std::string name;
    std::vector<std::uint8_t> printData;

    bool operator==(const NamedPerson&) const = default;
};

// All three keys are required on reading.
void to_json(Json& json, const NamedPerson& person);
void from_json(const Json& json, NamedPerson& person);

// State of a project's job.
enum class JobPhase { idle, analyzing, ready, exporting, completed, cancelled, failed };

template <> struct RawValueTable<JobPhase> {
    static constexpr std::array entries{
        std::pair{JobPhase::idle, std::string_view{"idle"}},
        std::pair{JobPhase::analyzing, std::string_view{"analyzing"}},
        std::pair{JobPhase::ready, std::string_view{"ready"}},
        std::pair{JobPhase::exporting, std::string_view{"exporting"}},
        std::pair{JobPhase::completed, std::string_view{"completed"}},
        std::pair{JobPhase::cancelled, std::string_view{"cancelled"}},
        std::pair{JobPhase::failed, std::string_view{"failed"}},
    };
};

struct QuillmarkProject;

// What only the audio analysis can tell about stem files on disk. The project
// decides its stem flags from these answers; a check left empty answers false.
struct StemFileChecks {
    // True when the project's own stem cache folder holds a usable
    // vocal/instrumental pair.
    std::function<bool(const QuillmarkProject& project)> hasCachedStems;
    // True when the two files are different, readable audio files that look
    // like a real vocal/instrumental split of one song.
    std::function<bool(const std::filesystem::path& vocal, const std::filesystem::path& instrumental)>
        looksSeparated;
};

struct QuillmarkProject {
    Uuid id = Uuid::random();
    std::string artist;
    std::string song;
    Date releaseDate = std::chrono::system_clock::now();
    Date createdAt = std::chrono::system_clock::now();
    Date updatedAt = std::chrono::system_clock::now(); // stamped by the application model on every edit

    PackPreset preset = PackPreset::full;
    PackConfig pack = PackConfig(PackPreset::full); // counts kept within 0...80, 0...240, 0...40

    // The video master.
    std::optional<std::vector<std::uint8_t>> sourceBookmark; // saved access grant
    std::string sourceDisplayName;
    double sourceDuration = 0;     // seconds
    std::int64_t sourceWidth = 0;  // pixels
    std::int64_t sourceHeight = 0; // pixels
    double sourceFrameRate = 0;    // frames per second
    bool sourceIsAV1 = false;

    // The project's own export and cache folders.
    std::optional<std::vector<std::uint8_t>> outputBookmark;
    std::string outputDisplayName;
    std::optional<std::vector<std::uint8_t>> cacheBookmark;
    std::string cacheDisplayName;

    std::vector<NamedPerson> people;

    // The project's own names of the pack folders; empty uses the default.
    std::string heroFolder;
    std::string stillsFolder;
    std::string clipsFolder;
    std::string deliveryFolder;
    std::string verticalsFolder;
    std::string stemsFolder;
    std::string proofsFolder;
    std::string printFolder;

    std::vector<CandidateFrame> frames;
    std::vector<MotionCandidate> motions;
    std::vector<TranscriptSegment> transcript; // in time order
    std::vector<ActionBeat> actionBeats;
    std::vector<AudioEnergySample> audioEnergy;

    // The song file and the extra clips (names in the order of the grants).
    std::optional<std::vector<std::uint8_t>> audioBookmark;
    std::string audioDisplayName;
    std::vector<std::vector<std::uint8_t>> extraClipBookmarks;
    std::vector<std::string> extraClipNames;

    // The part of the song chosen for 9:16 versions and what their recipes may use.
    double socialRangeStart = 0;    // seconds
    double socialRangeDuration = 0; // seconds; below 0.5 means no range
    BeatPacing socialPacing = BeatPacing::smart;
    std::vector<CaptionStyle> enabledCaptionStyles = allCases<CaptionStyle>();
    std::vector<CaptionFont> enabledCaptionFonts = allCases<CaptionFont>();
    std::vector<SocialLook> enabledLooks = allCases<SocialLook>();
    std::vector<SocialFraming> enabledFramings = allCases<SocialFraming>();
    std::vector<SocialVersion> socialVersions;
    std::vector<SongSection> socialSections;

    // Paths of what was written for the project; empty means none.
    std::string vocalStemPath;
    std::string instrumentalStemPath;
    std::string lastExportFolderPath;
    std::string lastShareFolderPath;
    std::string lastTranscriptPath;
    // Identity key of the audio the current stems and transcript were made
    // from; empty when not recorded.
    std::string audioWorkSourceKey;

    TranscriptStatus transcriptStatus = TranscriptStatus::none;
    JobPhase phase = JobPhase::idle;
    double progress = 0; // 0…1 while a job runs
    std::optional<std::string> lastError;
    bool needsResume = false; // the last job was interrupted and can be continued

    bool operator==(const QuillmarkProject&) const = default;

    // The maker behind the new-project sheet: none when the artist is empty
    // after trimming. Artist and song are stored trimmed; the export folder is
    // the chosen one, else the studio's default one, else none.
    static std::optional<QuillmarkProject>
    create(std::string_view artist, std::string_view song,
           const std::optional<std::vector<std::uint8_t>>& outputBookmark, std::string_view outputName,
           const std::optional<std::vector<std::uint8_t>>& defaultOutputBookmark,
           std::string_view defaultOutputName);

    // A project saved while analysing or exporting cannot still be running
    // after a restart: it becomes resumable, ready when it has assets, else idle.
    void recoverInterruptedJob();
    // A job that is stopped while analysing or exporting leaves the project
    // ready to be continued, with no progress; other phases stay as they are.
    void markJobInterrupted();
    // Applies a song-section chip: "All" clears the range; another name that
    // a section has selects exactly those sections and takes the first one's
    // range (at least 0.5 s); an unknown name changes nothing. An empty
    // section list is first filled by section detection.
    void selectSongSection(const std::string& name);

    // Stores the project's own name for a pack folder, unchanged.
    void setFolderName(std::string_view name, PackFolder folder);

    // Stores a pack configuration: the project keeps its own preset and the
    // counts are clamped to 0...80 heroes, 0...240 stills and 0...40 clips.
    void setPack(const PackConfig& config);

    // The first still with the id takes the file as its thumbnail; no such
    // still leaves the project unchanged.
    void setThumbnailPath(const std::filesystem::path& file, const Uuid& frameID);

    // The first still with the id switches to a boxed crop mode and keeps the
    // rectangle (fractions of the picture, flipped sides made positive) as
    // that mode's manual window. Auto and source take no window: nothing
    // changes for them, nor for an unknown id.
    void setManualCrop(const FrameCropWindow& rectangle, FrameCropMode mode, const Uuid& frameID);

    // "Artist — Song", either one alone, or "Untitled Project".
    std::string title() const;
    bool isBusy() const;
    bool hasAssets() const;
    // Nothing is kept anywhere: no kept still, motion or social version.
    bool hasNoSelection() const;
    int selectedAssetCount() const;
    bool hasSocialRange() const;
    // Whether the scored stills fail to cover the chosen part of the song.
    bool needsFramesForSocialRange() const;
    bool hasUsableStems(const StemFileChecks& checks) const;
    bool hasCompleteTranscript() const;
    // Whether the stems (the transcript) of the audio with this identity key are already there.
    bool stemsAreCurrent(std::string_view sourceKey, const StemFileChecks& checks) const;
    bool transcriptIsCurrent(std::string_view sourceKey) const;
    bool canRunExport() const;
    // The short state shown under the project, e.g. "3 assets ready".
    std::string statusLine() const;
    // "03:25   ·   4K   ·   24 FPS   ·   MASTER", each part only when known; none when nothing is.
    std::optional<std::string> masterSummary() const;
    std::optional<std::string> personName(const Uuid& id) const;

    // --- The social range and its sections (QuillmarkProjectRange.cpp).
    // Times in seconds; a master of 0.5 s or less (or unmeasured) always
    // gets the range 0 to 0.5. Each keeps the "Custom" section in step. ---
    // Both ends: the start held within 0 and the length less 0.5, the end at
    // least 0.5 after the start and within the length.
    void setSocialRange(double start, double end);
    // The In mark: moves the start; the end stays while it lies at least
    // 0.5 s later.
    void setSocialRangeStart(double time);
    // The Out mark: moves the end; the start stays while it lies at least
    // 0.5 s earlier.
    void setSocialRangeEnd(double time);
    // Back to the whole master: only "All" is selected (the preset's default
    // sections are made when there are none).
    void clearSocialRange();
    // The "Custom" section takes the range and is the only one selected; it
    // is appended when missing.
    void markCustomSection();

    // --- Lyric desk edits of the transcript (QuillmarkProjectLyrics.cpp).
    // Each keeps the transcript in time order; the caller rebuilds what
    // depends on the lines. ---
    // False when no line has the id.
    bool setLyricText(const Uuid& id, const std::string& text);
    // Start at least 0, duration at least 0.2 s (unreadable values take
    // those); false when no line has the id.
    bool retimeLyricLine(const Uuid& id, double start, double duration);
    // A blank 2-s line at the time (at least 0); a transcript that was none,
    // empty or without audio counts as complete from now on.
    void addLyricLine(double atSeconds);
    void deleteLyricLine(const Uuid& id);
    // Every line moves by the offset, stopping at 0.
    void slipLyrics(double bySeconds);

    // --- Items (QuillmarkProjectItems.cpp) ---
    // A local search tag on the first still (clip) with the id, unless it has
    // that tag already in any letter case. The keyword is stored as given.
    void addKeywordToFrame(const std::string& keyword, const Uuid& frameID);
    void addKeywordToMotion(const std::string& keyword, const Uuid& motionID);
    // Every still with the id takes these face prints.
    void setFacePrints(const std::vector<std::vector<std::uint8_t>>& prints, const Uuid& stillID);
};

// Writing puts every field under its own name, leaving out the empty grants
// and `lastError`. Reading is lenient: every key is optional and takes the
// fallback of an older file, a stored pack is clamped and decides the preset,
// but a present value that cannot be read, or an incomplete nested record,
// makes the project unreadable (DecodingError).
void to_json(Json& json, const QuillmarkProject& project);
void from_json(const Json& json, QuillmarkProject& project);

} // namespace quillmark

// Covers all three fields of a person.
template <> struct std::hash<quillmark::NamedPerson> {
    std::size_t operator()(const quillmark::NamedPerson& person) const noexcept;
};
