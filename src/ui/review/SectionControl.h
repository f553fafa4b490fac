#pragma once

// The segmented control that switches the review tab: one segment per
// `ReviewSection`, titled for the project's preset. A click reports the tab;
// the owner keeps the selection and sets it back here.

#include <vector>

#include <QWidget>

#include "model/PackPreset.h"
#include "ui/review/ReviewSection.h"

class QAbstractButton;

namespace quillmark {

class StudioPlainButton;

class SectionControl : public QWidget {
    Q_OBJECT

  public:
    static constexpr int widest = 640;
    static constexpr int controlHeight = 28;

    SectionControl(ReviewSection selection, PackPreset preset, QWidget* parent = nullptr);

    ReviewSection selection() const { return selection_; }
    // Moves the highlight without reporting a choice.
    void setSelection(ReviewSection section);
    // Relabels the segments at once.
    void setPreset(PackPreset preset);
    QStringList titles() const;
    QAbstractButton* segment(ReviewSection section) const;

  signals:
    // The user clicked a segment (the selected one too).
    void sectionChosen(ReviewSection section);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void restyle();

    ReviewSection selection_;
    std::vector<StudioPlainButton*> segments_;
};

} // namespace quillmark
