#pragma once

// A sheet's title in the serif, at most two lines, with an optional muted
// subtitle under it that wraps to every line it needs.

#include <QWidget>

namespace quillmark {

class StudioText;

class StudioSheetHeading : public QWidget {
    Q_OBJECT

  public:
    StudioSheetHeading(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    StudioText* titleText() const { return title_; }
    // Changes a subtitle the heading was made with.
    void setSubtitle(const QString& subtitle);
    // None when the subtitle is empty: no line and no gap is left for it.
    StudioText* subtitleText() const { return subtitle_; }

  private:
    StudioText* title_;
    StudioText* subtitle_ = nullptr;
};

} // namespace quillmark
