#pragma once

// The tile of one still on a wall: the picture (or a saved version of it)
// with its time, "New", "Below quality" and version badges painted over it,
// the keep toggle, arrows through the versions, the caption with the hero
// star, the people and tags, and a context menu of the still's actions. The
// card keeps no project data: it is handed the still and its version list by
// its wall and updated in place, and each control calls one model
// operation. A plain click asks to inspect the still, Ctrl-click and
// Shift-click ask the wall to change its multi-selection.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "model/CandidateFrame.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/StillVersions.h"
#include "ui/review/FrameCardRules.h"
#include "ui/review/StillThumbnail.h"

class QMenu;
class QVBoxLayout;

namespace quillmark {

class AppState;
class CardPicture;
class LibraryTagRow;
class StudioPlainButton;
class StudioText;

struct FrameCardInputs {
    CandidateFrame frame;
    bool isFocused = false;
    bool isGridSelected = false;
    // Read by the wall when its inputs, the project or the status line
    // change, never while painting.
    std::vector<StillPixels::Version> versions;
    // The names of the still's people in the selected project.
    std::vector<std::string> people;

    bool operator==(const FrameCardInputs&) const = default;
};

// Fills the context menu's first run with the still's exports; unset: the
// menu starts with the person items.
using StillExportMenuFiller = std::function<void(QMenu& menu, const CandidateFrame& still)>;

class FrameCard : public QWidget {
    Q_OBJECT

  public:
    FrameCard(AppState& state, StillPictureLoader loader, FrameCardInputs inputs, VersionChoice choice = {},
              QWidget* parent = nullptr);
    ~FrameCard() override;

    // Shows new inputs in place; nothing changes when they are equal.
    void setInputs(FrameCardInputs inputs);
    const FrameCardInputs& inputs() const { return inputs_; }
    const Uuid& stillID() const { return inputs_.frame.id; }
    void setExportMenuFiller(StillExportMenuFiller filler) { exportMenu_ = std::move(filler); }

    // The version choice of the arrows, kept by the wall when the card goes.
    const VersionChoice& versionChoice() const { return choice_; }
    std::optional<std::size_t> shownVersionIndex() const;
    const VersionLabel& versionLabel() const { return label_; }
    // An arrow: one version back (-1) or on (+1), wrapping.
    void stepVersion(int step);

    StillThumbnail* picture() const;
    StudioPlainButton* keepButton() const { return keep_; }
    StudioPlainButton* heroButton() const { return hero_; }
    StudioPlainButton* previousButton() const { return previous_; }
    StudioPlainButton* nextButton() const { return next_; }
    StudioText* caption() const { return caption_; }
    LibraryTagRow* tagRow() const { return tags_; }

    // The context menu's items, in order.
    void fillContextMenu(QMenu& menu);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  signals:
    void inspectRequested(const quillmark::Uuid& id);
    void gridToggleRequested(const quillmark::Uuid& id);
    void gridRangeRequested(const quillmark::Uuid& id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void apply(const FrameCardInputs* before);
    void applyVersion();

    AppState& state_;
    FrameCardInputs inputs_;
    VersionChoice choice_;
    VersionLabel label_;
    StillExportMenuFiller exportMenu_;
    CardPicture* picture_;
    StudioPlainButton* keep_;
    StudioPlainButton* previous_;
    StudioPlainButton* next_;
    StudioText* caption_;
    StudioPlainButton* hero_;
    LibraryTagRow* tags_ = nullptr;
    QVBoxLayout* column_;
    std::optional<QPoint> pressedAt_;
};

} // namespace quillmark
