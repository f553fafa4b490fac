#pragma once

// The list under the review bar while a search text is set: a header with
// the number of hits (or the no-match sentence and "Clear search"), then one
// row per hit of the selected project, at most 240 pt high and scrolling.
// It follows the search text and the project and rebuilds its rows only
// when the hits change. Texts from the project (titles, details, the echoed
// query) are drawn as they stand, never read as markup.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "model/ProjectSearch.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class AppState;
class StudioPlainButton;
class StudioText;

class ProjectSearchResults : public QWidget {
    Q_OBJECT

  public:
    static constexpr int listHighest = 240;

    ProjectSearchResults(AppState& state, std::function<void(const ProjectSearchHit&)> onSelect,
                         QWidget* parent = nullptr);

    const std::vector<ProjectSearchHit>& hits() const { return hits_; }
    StudioText* header() const { return header_; }
    QScrollArea* list() const { return list_; }
    StudioPlainButton* clearButton() const { return clear_; }
    // The rows in hit order.
    std::vector<StudioPlainButton*> rows() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    void rebuildRows();

    AppState& state_;
    std::function<void(const ProjectSearchHit&)> onSelect_;
    std::string query_;
    std::vector<ProjectSearchHit> hits_;
    bool built_ = false;
    StudioText* header_ = nullptr;
    QHBoxLayout* headerRow_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    StudioPlainButton* clear_ = nullptr;
};

} // namespace quillmark
