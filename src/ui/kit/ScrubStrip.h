#pragma once

// A scrub strip: a track over the times 0 … duration, a gold In–Out range
// with "[" and "]" handles, and the playhead dot. A drag starts at once; its
// first position decides what it holds (see ScrubStripGeometry.h), every
// move reports the time under the pointer and the release reports it once
// more. The strip stores nothing its owner did not hand it.

#include <optional>

#include <QWidget>

#include "ui/kit/ScrubStripGeometry.h"

namespace quillmark {

class ScrubStrip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int stripHeight = 22;

    explicit ScrubStrip(QWidget* parent = nullptr);

    void setDuration(double seconds);
    void setRange(const std::optional<StripRange>& range);
    void setPlayhead(double seconds);

    double duration() const { return duration_; }
    const std::optional<StripRange>& range() const { return range_; }
    double playhead() const { return playhead_; }
    // The x of a time on this strip, for tests and owners.
    double xOf(double seconds) const;

  signals:
    // Every position of a drag, the first included.
    void dragged(quillmark::MarkHandle grab, double seconds);
    // The pointer was released.
    void released(quillmark::MarkHandle grab, double seconds);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double timeAt(double x) const;

    double duration_ = 0.5;
    std::optional<StripRange> range_;
    double playhead_ = 0;
    std::optional<MarkHandle> grab_;
};

} // namespace quillmark
