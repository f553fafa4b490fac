#pragma once

// The sidebar's rows: one per project of the application model, in the
// model's order, identified by the project's id. Every change of the project
// list is turned into the row removals, moves, inserts and data changes that
// lead from the old list to the new one, never into a reset, so the view
// keeps its scroll position, selection and running cover loads.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractListModel>

#include "platform/foundation/Uuid.h"
#include "ui/shell/ProjectRowLines.h"

namespace quillmark {

class AppState;

// What one row shows.
struct ProjectRow {
    Uuid id;
    // Which of several projects with the same id this is (0 for the first),
    // so a damaged library with repeated ids still gives distinct rows.
    std::size_t occurrence = 0;
    ProjectRowLines lines;
    std::optional<std::string> posterPath;
    bool selected = false;

    bool operator==(const ProjectRow&) const = default;
};

class ProjectListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role { projectIDRole = Qt::UserRole + 1, selectedRole };

    // Fills itself from the model and follows its project list and selection.
    explicit ProjectListModel(AppState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const ProjectRow& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    std::optional<int> rowOf(const Uuid& projectID) const;
    // True while the rows are being brought up to date.
    bool isSyncing() const { return syncing_; }

    // Brings the rows up to the application model's projects and selection.
    void sync();

  private:
    std::vector<ProjectRow> currentRows() const;
    void apply(std::vector<ProjectRow> next);

    AppState& state_;
    std::vector<ProjectRow> rows_;
    bool syncing_ = false;
    bool resyncAsked_ = false;
};

} // namespace quillmark
