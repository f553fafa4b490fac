#pragma once

// The small buttons of the job views around the stage: the pill of the
// progress card's action row, the pill of the interrupted-job banner, and
// the close button of a stage notice.

#include <functional>

#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioRoles.h"

namespace quillmark {

// A title on a rounded field (corner radius 6) with the control outline.
class PillButton : public StudioPlainButton {
    Q_OBJECT

  public:
    PillButton(const QString& title, StudioRole fill, int verticalPadding, std::function<void()> action,
               QWidget* parent = nullptr);

    StudioRole fillRole() const { return fill_; }

  protected:
    void paintLabel(QPainter& painter) override;

  private:
    StudioRole fill_;
};

// The progress card's pill: on the track colour, 6 points above and below.
PillButton* makeStagePillButton(const QString& title, std::function<void()> action,
                                QWidget* parent = nullptr);
// The banner's pill: on the control fill, 7 points above and below.
PillButton* makeBannerPillButton(const QString& title, std::function<void()> action,
                                 QWidget* parent = nullptr);

// An "xmark" in a 22 × 22 frame whose tooltip and accessible name are `help`.
class NoticeCloseButton : public StudioPlainButton {
    Q_OBJECT

  public:
    NoticeCloseButton(const QString& help, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {22, 22}; }

  protected:
    void paintLabel(QPainter& painter) override;
};

} // namespace quillmark
