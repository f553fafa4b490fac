#pragma once

// The card the main column shows while the selected project's pack job
// analyses: the job's progress in gold, the status line (wrapping, never
// cut), and "Cancel" with the skip button of the stage that can be skipped
// now. It follows the model and hides itself while the selected project is
// not analysing.

#include <QWidget>

class QHBoxLayout;

namespace quillmark {

class AppState;
class PillButton;
class RoleText;

class AnalyzingProgressCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr int maxWidth = 360;

    explicit AnalyzingProgressCard(AppState& state, QWidget* parent = nullptr);

    double progress() const { return progress_; }
    QString statusText() const;
    // The action row's buttons in order: "Cancel", then the skip button.
    std::vector<PillButton*> buttons() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    AppState& state_;
    double progress_ = 0;
    QWidget* bar_;
    RoleText* status_;
    QHBoxLayout* actions_;
    PillButton* cancel_;
    PillButton* skip_;
};

} // namespace quillmark
