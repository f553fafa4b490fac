#pragma once

// The sidebar's list of projects: a list view over ProjectListModel drawn
// by ProjectRowDelegate. Its selection and the model's selected project
// follow each other; a row's context menu acts on its project; covers of
// rows that scroll out of sight stop loading.

#include <memory>
#include <set>

#include <QListView>

#include "ui/shell/CoverLoader.h"
#include "ui/shell/CoverStore.h"

namespace quillmark {

class AppState;
class ProjectListModel;
class ProjectRowDelegate;

class ProjectListView : public QListView {
    Q_OBJECT

  public:
    explicit ProjectListView(AppState& state, QWidget* parent = nullptr);
    ~ProjectListView() override;

    ProjectListModel& rows() { return *rows_; }
    CoverLoader& covers() { return *loader_; }
    // The context menu the row would open (the caller owns it).
    class QMenu* menuForRow(int row);
    // The cover keys of the rows in sight now.
    std::set<CoverKey> visibleCoverKeys() const;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // The list's selection to the model's; `reveal` scrolls it into sight.
    void followModelSelection(bool reveal);
    void selectionPicked();
    void dropHiddenLoads();

    AppState& state_;
    CoverStore store_;
    // The loader goes before the store it files into.
    std::unique_ptr<CoverLoader> loader_;
    ProjectListModel* rows_ = nullptr;
    ProjectRowDelegate* delegate_ = nullptr;
    bool following_ = false;
};

} // namespace quillmark
