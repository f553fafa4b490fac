#pragma once

// A project's 44-point cover: its thumbnail scaled to fill the square and
// cropped, in a 4-point rounded square, or the track colour while there is
// no picture. The picture loads on a worker when the cover is shown and
// again whenever the path changes; a new path keeps the old picture until
// its own load ends, and a load for a path that was replaced never lands.

#include <optional>
#include <string>

#include <QImage>
#include <QWidget>

#include "app/tasks/TaskHandle.h"

namespace quillmark {

class CoverThumb : public QWidget {
    Q_OBJECT

  public:
    static constexpr int side = 44;
    // Covers ask the shared thumbnail cache for this size, so a larger
    // cached thumbnail answers them.
    static constexpr int maxPixel = 128;

    explicit CoverThumb(std::optional<std::string> path = std::nullopt, QWidget* parent = nullptr);

    void setPath(std::optional<std::string> path);
    const std::optional<std::string>& path() const { return path_; }
    const std::optional<QImage>& image() const { return image_; }
    bool isLoading() const { return task_.isActive(); }

    QSize sizeHint() const override { return {side, side}; }

  signals:
    // A load ended and its result (a picture or none) is shown.
    void loaded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void load();

    std::optional<std::string> path_;
    std::optional<QImage> image_;
    // The path whose load was started last; a shown cover loads again only
    // for another path.
    std::optional<std::optional<std::string>> requested_;
    TaskHandle task_{this};
};

} // namespace quillmark
