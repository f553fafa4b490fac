#pragma once

// The middle of a review tab with nothing to show: a symbol, a message and
// the tab's primary button (or "Choose Master…" while the selected project
// has no master), centred in the space offered. It follows the selected
// project and the status line.

#include <string>

#include <QWidget>

#include "ui/review/ReviewSection.h"

class QVBoxLayout;

namespace quillmark {

class AppState;
class StudioPrimaryButton;
class StudioText;

class SectionEmptyState : public QWidget {
    Q_OBJECT

  public:
    SectionEmptyState(AppState& state, ReviewSection section, const QString& message, std::string symbol,
                      QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    const std::string& symbol() const { return symbol_; }
    // Absent on the Desk of a project with a master.
    StudioPrimaryButton* button() const { return button_; }
    StudioText* caption() const { return caption_; }
    // Where a wall puts its "Show all" under the block.
    void addBelow(QWidget* widget);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    AppState& state_;
    ReviewSection section_;
    std::string symbol_;
    QWidget* mark_;
    StudioText* message_;
    StudioPrimaryButton* button_ = nullptr;
    StudioText* caption_;
    QVBoxLayout* block_;
    std::string buttonTitle_;
};

} // namespace quillmark
