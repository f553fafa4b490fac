#pragma once

// The first-run guide under a freshly attached, readable master: how a pack
// is made, what this preset holds, and a close button that puts it away for
// this master for good (see StageNoticeRules.h). It hides itself while it
// has nothing to show.

#include <vector>

#include <QWidget>

class QVBoxLayout;

namespace quillmark {

class AppState;
class NoticeCloseButton;
class StudioText;

class StagePathCard : public QWidget {
    Q_OBJECT

  public:
    explicit StagePathCard(AppState& state, QWidget* parent = nullptr);

    const std::vector<StudioText*>& lines() const { return lines_; }
    NoticeCloseButton* closeButton() const { return close_; }

    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppState& state_;
    QVBoxLayout* column_;
    std::vector<StudioText*> lines_;
    NoticeCloseButton* close_;
};

} // namespace quillmark
