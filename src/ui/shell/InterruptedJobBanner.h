#pragma once

// The banner of the stage's notice strip: one message in the alert colour
// and, when it fits, the button that continues or retries an interrupted
// job, or the one that opens the converter's help page through the model's
// link opener.

#include <functional>
#include <string>

#include <QWidget>

class QHBoxLayout;

namespace quillmark {

class AppState;
class PillButton;
class RoleText;

struct InterruptedJobBannerFields {
    std::string message;
    bool showsContinue = false;
    bool canContinue = false;
    std::function<void()> onContinue;
    std::function<void()> onRetry;
};

class InterruptedJobBanner : public QWidget {
    Q_OBJECT

  public:
    InterruptedJobBanner(AppState& state, InterruptedJobBannerFields fields, QWidget* parent = nullptr);

    // Shows other values in place.
    void setFields(InterruptedJobBannerFields fields);

    QString message() const;
    // The buttons in order, for their titles and presses.
    const std::vector<PillButton*>& buttons() const { return buttons_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuildButtons();

    AppState& state_;
    InterruptedJobBannerFields fields_;
    RoleText* message_;
    QHBoxLayout* row_;
    std::vector<PillButton*> buttons_;
};

} // namespace quillmark
