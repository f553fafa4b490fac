#pragma once

// The strip along the foot of every review tab: what the application does
// (the tab's hint, or the status line with a progress bar while work runs),
// Cancel and the skip of the running pack stage, "Generate more" and the
// tab's download (a menu of qualities on the still tabs). Its owner decides
// every value and hands in the actions; the bar only shows, hides and
// enables its parts.

#include <functional>

#include <QWidget>

#include "ui/shell/GenerateMoreBarRules.h"

class QMenu;
class QVBoxLayout;

namespace quillmark {

class AppState;
class AppVersionMark;
class BarProgressStrip;
class StudioPlainButton;
class StudioText;

struct GenerateMoreBarFields {
    // The values; the `has…` flags are taken from the actions below.
    GenerateMoreBarInputs values;
    std::function<void()> onCancel;
    std::function<void()> onSkip;
    std::function<void()> onDownload;
    std::function<void(const ViewDownloadQuality&)> onStillDownload;
    std::function<void()> action; // "Generate more"
};

class GenerateMoreBar : public QWidget {
    Q_OBJECT

  public:
    GenerateMoreBar(AppState& state, GenerateMoreBarFields fields, QWidget* parent = nullptr);
    ~GenerateMoreBar() override;

    // Shows other values in place; nothing is rebuilt when they are equal.
    void setFields(GenerateMoreBarFields fields);

    const GenerateMoreBarLook& look() const { return look_; }
    StudioPlainButton* cancelButton() const { return cancel_; }
    StudioPlainButton* skipButton() const { return skip_; }
    StudioPlainButton* generateMoreButton() const { return generateMore_; }
    StudioPlainButton* downloadButton() const { return download_; }
    StudioText* mainLine() const { return mainLine_; }
    StudioText* secondLine() const { return secondLine_; }
    BarProgressStrip* progressStrip() const { return progress_; }
    // The still download menu as it opens now (its first title follows the
    // export options).
    QMenu* stillDownloadMenu();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void apply();

    AppState& state_;
    GenerateMoreBarFields fields_;
    GenerateMoreBarLook look_;
    BarProgressStrip* progress_;
    StudioText* mainLine_;
    StudioText* secondLine_;
    StudioPlainButton* cancel_;
    StudioPlainButton* skip_;
    StudioPlainButton* generateMore_;
    StudioPlainButton* download_;
    QMenu* menu_;
};

// The bar's progress: a line of the accent colour filled to its value, or a
// short segment sweeping along it while the amount is unknown.
class BarProgressStrip : public QWidget {
    Q_OBJECT

  public:
    explicit BarProgressStrip(QWidget* parent = nullptr);

    void setProgress(BarProgress kind, double value);
    BarProgress kind() const { return kind_; }
    double value() const { return value_; }
    bool isAnimating() const;

    QSize sizeHint() const override { return {120, 4}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void updateTimer();

    BarProgress kind_ = BarProgress::none;
    double value_ = 0;
    int phase_ = 0;
    int timerID_ = 0;
    void timerEvent(QTimerEvent* event) override;
};

} // namespace quillmark
