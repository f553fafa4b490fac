#pragma once

// The large area of the Desk in which the selected project's master lives:
// the master player, the opening view, the still nearest to the playhead,
// the reason the master cannot be opened, the song card or the invitation
// to drop a first file; under the picture the notice strip and the path
// card. The border turns gold while files are dragged over the window; a
// click on a stage without a master opens a file panel, and a stage with a
// master offers its menu. Drops reach the window's drop target. The stage
// derives everything from the model each time it changes.

#include <string>

#include <QPointer>
#include <QWidget>

#include "ui/shell/MasterStageRules.h"
#include "ui/shell/StageLinks.h"

class QVBoxLayout;

namespace quillmark {

class AppState;
class MasterPlayer;
class StageNoticeStrip;
class StageOpeningView;
class StagePathCard;
class StillThumbnail;

class MasterStage : public QWidget {
    Q_OBJECT

  public:
    MasterStage(AppState& state, const StageLinks& links, QWidget* parent = nullptr);

    StageContent content() const { return kind_; }
    // The current content widget of the picture area.
    QWidget* contentWidget() const { return content_; }
    // Null unless the player shows.
    MasterPlayer* player() const;
    StageOpeningView* openingView() const;
    StillThumbnail* still() const;
    StageNoticeStrip* noticeStrip() const { return notices_; }
    StagePathCard* pathCard() const { return pathCard_; }
    QWidget* pictureArea() const { return pictureArea_; }
    bool borderTargeted() const { return targeted_; }

    void refresh();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Border;

    QWidget* makeContent(StageContent kind, const QuillmarkProject* project);
    void setTargeted(bool targeted);

    AppState& state_;
    StageLinks links_;
    QWidget* pictureArea_;
    QVBoxLayout* pictureLayout_;
    StageNoticeStrip* notices_;
    StagePathCard* pathCard_;
    Border* border_;
    QPointer<QWidget> content_;
    StageContent kind_ = StageContent::empty;
    std::string contentKey_;
    bool targeted_ = false;
    bool pressed_ = false;
};

} // namespace quillmark
