#pragma once

// The screen of the phone mock: what a social version will look like as a
// 9:16 vertical, without rendering it. The poster still (zoomed for the
// framing, tinted for the look) or, while live, a looping live picture of
// the master, under the caption line.

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "app/tasks/TaskHandle.h"
#include "model/Transcript.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

class CaptionOverlay;
class SocialCutPreview;

// Loads a poster of a path at a size; blocks, runs on a worker.
using PosterLoader =
    std::function<std::optional<QImage>(const std::string& path, int maxPixel, std::stop_token)>;

// The shared thumbnail loader.
PosterLoader thumbnailPosterLoader();

class PhonePreview : public QWidget {
    Q_OBJECT

  public:
    static constexpr int posterPixels = 480;

    struct Inputs {
        SocialVersion version;
        std::optional<std::filesystem::path> sourceURL;
        std::vector<TranscriptSegment> transcript;
        std::string posterPath; // empty: the version's own poster
        bool isLive = false;
        bool allowLiveVideo = true;
    };

    explicit PhonePreview(Inputs inputs, PosterLoader loader = thumbnailPosterLoader(),
                          QWidget* parent = nullptr);

    // The view rebuilt with new inputs: a new poster key reloads the poster,
    // the live state swaps the picture, a new master reloads the live picture.
    void setInputs(Inputs inputs);

    // Sets the caption to the version's line `seconds` into the vertical.
    void updateCaption(double seconds);

    const QString& caption() const;
    const std::optional<QImage>& poster() const { return poster_; }
    // The live picture, while there is one.
    SocialCutPreview* cutPreview() const { return cutPreview_; }

  signals:
    void posterLoaded();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string posterKey() const;
    void loadPoster();
    void updatePicture();
    void showCaption(const std::string& text);

    Inputs inputs_;
    PosterLoader loader_;
    std::optional<QImage> poster_;
    std::optional<std::string> loadedKey_;
    bool shown_ = false;
    SocialCutPreview* cutPreview_ = nullptr;
    CaptionOverlay* captionLayer_;
    TaskHandle posterTask_{this};
};

} // namespace quillmark
