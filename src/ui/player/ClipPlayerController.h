#pragma once

// The one player object behind every moving picture and sound of the studio
// window: the master player, the stem players, the clip session and the
// live 9:16 previews each own one. It loads a whole file (the master, a
// stem) or a stretch of a file that it loops (a clip, a vertical preview),
// and publishes its playing state, playhead, duration, whether the file could
// be previewed, the failure sentence, the master level and mute, and the
// newest picture.
//
// Whole-file loads with the master gain follow the studio-wide master level
// and mute of the user defaults, and probe on a worker whether the file has
// an audible track, so a master without sound plays silent. Every load gets
// a new serial: a late event, probe answer or failure sentence of a replaced
// load changes nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QImage>
#include <QObject>
#include <QSize>

#include "model/Preferences.h"
#include "ui/player/MediaBackend.h"

class QTimer;

namespace quillmark {

class PlayerWorker;

class ClipPlayerController : public QObject {
    Q_OBJECT

  public:
    // The user-defaults key of the clip mute, read once per controller.
    static constexpr const char* mutedKey = "quillmark.clipPreviewMuted";
    // How often the playhead is read and the loop is checked.
    static constexpr int tickMilliseconds = 250;

    // Whether a file has an audible track (run on a worker); throws when the
    // file cannot be opened at all, which then counts as the item's failure.
    using AudioProbe = std::function<std::optional<bool>(const std::filesystem::path&, std::stop_token)>;
    // The sentence for a file the player cannot open (run on a worker: it reads the file).
    using FailureWording = std::function<std::string(const std::filesystem::path&)>;

    // A controller on the desktop's media player.
    explicit ClipPlayerController(QObject* parent = nullptr);
    // A controller on the given player, probe and wording (the tests' seam).
    ClipPlayerController(std::unique_ptr<MediaBackend> backend, AudioProbe probe, FailureWording wording,
                         QObject* parent = nullptr);
    ~ClipPlayerController() override;

    MediaBackend& player() { return *backend_; }

    // Published: each change emits changed().
    bool isPlaying() const { return isPlaying_; }
    bool isMuted() const { return isMuted_; }
    double currentSeconds() const { return currentSeconds_; }
    double durationSeconds() const { return durationSeconds_; }
    bool cannotPreview() const { return cannotPreview_; }
    const std::string& failureMessage() const { return failureMessage_; }
    const MasterTransportAudio& transportAudio() const { return transportAudio_; }

    const std::optional<std::filesystem::path>& loadedURL() const { return loadedURL_; }
    bool usesMasterTransportGain() const { return usesMasterTransportGain_; }
    float clipVolume() const { return clipVolume_; }
    double startSeconds() const { return startSeconds_; }
    double endSeconds() const { return endSeconds_; }
    std::int64_t audioProbeGeneration() const { return audioProbeGeneration_; }

    // The newest picture of the current load, null before the first; it
    // changes with frameChanged(), apart from changed() so the pictures
    // do not wake the followers of the fields.
    const QImage& currentFrame() const { return frame_; }

    // Whole-file load: resets the published fields of the file, reads the
    // master level and mute afresh when `usesMasterTransportGain` and probes
    // the file's sound. Neither seeks nor plays.
    void load(const std::filesystem::path& url, bool usesMasterTransportGain, QSize maxResolution);
    // Range load: loops [start, start + duration] (start at least 0, at least
    // 0.25 s long) and seeks to its start. Leaves the file's published fields
    // as they were. Does not play. An empty `maxResolution` (or one of a
    // side up to 1) leaves the pictures at the file's own size.
    void load(const std::filesystem::path& url, double start, double duration, QSize maxResolution = {});

    // Moves the loop of a range load without reloading or seeking.
    void setRange(double start, double duration);

    // Pauses when playing, else applies the volume and plays.
    void togglePlayback();
    // Seeks to `seconds` held to 0...duration (no upper bound while the
    // duration is unknown). A range load's loop is not consulted.
    void seek(double seconds);
    // Owners that play or pause the player themselves say so here.
    void setPlaying(bool playing);

    // The master level (master gain only, and not for a file known to be
    // silent): stores level and mute in the user defaults and applies them.
    void setTransportLevel(float level);
    // The master mute, with the same conditions and storage.
    void setTransportMuted(bool muted);
    // The clip level 0...1 (a level that is not finite is 0); a level of
    // 0.0001 or less is the clip mute.
    void setClipVolume(float level);
    // Pushes the effective level to the player.
    void applyVolume();

    // What the 250-ms timer runs while a file is loaded: reads the playhead
    // (whole file) or sends playback past the end back to the start (range).
    void tick();
    // Applies a probe answer, only while `generation` is the current one and
    // the master gain is on.
    void applyAudioProbe(std::optional<bool> answer, std::int64_t generation);

  signals:
    // A published field changed.
    void changed();
    // A new picture is in currentFrame().
    void frameChanged();

  private:
    enum class LoadKind { none, wholeFile, range };

    void teardown();
    void startAudioProbe(const std::filesystem::path& url);
    void handleItemStatus(const MediaItemStatus& status);
    void handleFailure(const MediaFailure& failure);
    void connectBackend();
    void publish(bool changedAny);
    void forgetPictureOfAnotherFile(const std::filesystem::path& url);

    std::unique_ptr<MediaBackend> backend_;
    AudioProbe probe_;
    FailureWording wording_;
    std::unique_ptr<PlayerWorker> worker_;
    QTimer* timer_;

    bool isPlaying_ = false;
    bool isMuted_ = false;
    double currentSeconds_ = 0;
    double durationSeconds_ = 0;
    bool cannotPreview_ = false;
    std::string failureMessage_;
    MasterTransportAudio transportAudio_;
    std::optional<std::filesystem::path> loadedURL_;
    bool usesMasterTransportGain_ = false;
    float clipVolume_ = 1.0f;
    std::int64_t audioProbeGeneration_ = 0;
    double startSeconds_ = 0;
    double endSeconds_ = 0;

    LoadKind loadKind_ = LoadKind::none;
    std::uint64_t loadSerial_ = 0;
    std::stop_source jobsStop_;
    QImage frame_;
    std::filesystem::path pictureFile_;
};

} // namespace quillmark
