#pragma once

// The foot of a review tab: the interrupted-job banner while a job waits to
// be continued, then the generate-more bar with the status line, Cancel,
// the skip of the running stage, the tab's "Generate more" and its download.
// It follows the pack job, the downloads, the status line and the selected
// project, and starts work only through the model's operations.

#include <optional>
#include <set>
#include <string>

#include <QWidget>

#include "app/actions/ViewDownloadPlan.h"
#include "platform/foundation/Uuid.h"
#include "ui/review/ReviewSection.h"

namespace quillmark {

class AppState;
class GenerateMoreBar;
class InterruptedJobBanner;

class PackPanel : public QWidget {
    Q_OBJECT

  public:
    PackPanel(AppState& state, ReviewSection section, QWidget* parent = nullptr);

    ReviewSection section() const { return section_; }

    // The clips list's notice stands in for the status line; none: the status line.
    void setMessage(const std::optional<std::string>& message);
    // The still grid's multi-selection, which narrows the download.
    void setGridSelection(const std::set<Uuid>& ids);

    GenerateMoreBar* bar() const { return bar_; }
    // Shown only while an interrupted job is pending.
    InterruptedJobBanner* banner() const { return banner_; }
    QWidget* bannerBox() const { return bannerBox_; }

    // The bar's actions.
    void generateMore();
    // Cancels the running tab download, else stops the pack job.
    void stopOrCancelWork();
    void downloadTab();
    void downloadStills(const ViewDownloadQuality& quality);

  private:
    void refresh();

    AppState& state_;
    ReviewSection section_;
    std::optional<std::string> message_;
    std::set<Uuid> gridSelection_;
    QWidget* bannerBox_;
    InterruptedJobBanner* banner_;
    GenerateMoreBar* bar_;
};

} // namespace quillmark
