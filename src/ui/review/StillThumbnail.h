#pragma once

// The picture of one still, loaded in the background through the master
// session's thumbnail pool and scaled there to the width shown. Its height
// follows the picture's aspect (16:9 until one is loaded). While nothing is
// loaded it shows a spinner on the placeholder fill, and a "photo" mark when
// the last load gave no picture. A new still or version stops the running
// load and starts another; the picture already shown stays meanwhile. The
// load also stops when the view is hidden or goes, and a stopped load
// changes nothing.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "model/CandidateFrame.h"

namespace quillmark {

class AppState;

class StillThumbnail : public QWidget {
    Q_OBJECT

  public:
    explicit StillThumbnail(AppState& model, QWidget* parent = nullptr);
    ~StillThumbnail() override;

    // The still to show and, when one was chosen, the version file. Loads
    // again only when the load key changes.
    void setStill(const CandidateFrame& still, const std::optional<std::string>& versionPath = std::nullopt);

    const std::optional<QImage>& image() const { return image_; }
    bool failed() const { return failed_; }
    bool isLoading() const { return loading_.has_value(); }
    const std::string& loadKey() const { return key_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  signals:
    // A load ended and its result (a picture or none) is shown.
    void loaded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Load {
        std::uint64_t serial = 0;
        std::stop_source stop;
    };

    void startLoad();
    void stopLoad();
    void land(std::uint64_t serial, std::optional<QImage> picture);
    void updateSpinner();
    // The rectangle the picture fills: its aspect, fitted into the view.
    QRectF pictureRect() const;

    AppState& model_;
    // The input of the next load; kept only to start it again after a hide.
    std::optional<CandidateFrame> still_;
    std::optional<std::string> versionPath_;
    std::string key_;
    // The key whose load has landed; a shown view loads again only for another.
    std::string landedKey_;
    std::optional<QImage> image_;
    bool failed_ = false;
    std::optional<Load> loading_;
    std::uint64_t serial_ = 0;
    int requestedWidth_ = 0;
    QTimer spinTimer_;
    int spinStep_ = 0;
};

} // namespace quillmark
