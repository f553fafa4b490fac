/*
 * Keeps a list of ProjectRow values that mirrors AppState's projects and selection. sync builds
 * the wanted rows with currentRows, and apply reaches them from the old list through removals,
 * moves, inserts and data changes. Each change is wrapped in the matching begin and end calls, so
 * views see every step. Rows are matched by id and occurrence, so repeated ids stay distinct.
 */
#include "ui/shell/ProjectListModel.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/AppState.h"
#include "model/FrameMotionLists.h"

namespace quillmark {

namespace {

using RowKey = std::pair<Uuid, std::size_t>;

// Example: projects with ids A, B, A get the keys (A,0), (B,0), (A,1).
RowKey keyOf(const ProjectRow& row) {
    return {row.id, row.occurrence};
}

} // namespace

ProjectListModel::ProjectListModel(AppState& state, QObject* parent)
    : QAbstractListModel(parent), state_(state) {
    rows_ = currentRows();
    connect(&state_, &AppState::projectListChanged, this, &ProjectListModel::sync);
    connect(&state_, &AppState::projectChanged, this, &ProjectListModel::sync);
    connect(&state_, &AppState::selectionChanged, this, &ProjectListModel::sync);
}

int ProjectListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const ProjectRow& shown = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(shown.lines.title);
    // Example: a title "Launch" with a second line "12 stills" and no third line reads "Launch, 12
    // stills".
    case Qt::AccessibleTextRole: {
        QString text = QString::fromStdString(shown.lines.title + ", " + shown.lines.second);
        if (shown.lines.third)
            text += QString::fromStdString(", " + *shown.lines.third);
        return text;
    }
    case projectIDRole:
        return QString::fromStdString(shown.id.toString());
    case selectedRole:
        return shown.selected;
    default:
        return {};
    }
}

// Returns the first row with the id, which is occurrence 0, the same row currentRows marks as
// selected.
std::optional<int> ProjectListModel::rowOf(const Uuid& projectID) const {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const ProjectRow& row) { return row.id == projectID; });
    if (found == rows_.end())
        return std::nullopt;
    return static_cast<int>(found - rows_.begin());
}

std::vector<ProjectRow> ProjectListModel::currentRows() const {
    std::vector<ProjectRow> rows;
    rows.reserve(state_.projects().size());
    std::map<Uuid, std::size_t> seen;
    const auto& selected = state_.selectedProjectID();
    for (const QuillmarkProject& project : state_.projects()) {
        // The map's operator[] starts an unseen id at 0, and the post-increment hands out 0, 1, 2
        // to its repeats.
        const std::size_t occurrence = seen[project.id]++;
        // Only the project the model resolves the id to shows as selected.
        const bool isSelected = selected && *selected == project.id && occurrence == 0;
        rows.push_back(ProjectRow{project.id, occurrence, projectRowLines(project),
                                  posterThumbnailPath(project), isSelected});
    }
    return rows;
}

void ProjectListModel::sync() {
    // A view that answers a row change by changing the model brings us back
    // here; that round is run once the current one has finished.
    if (syncing_) {
        resyncAsked_ = true;
        return;
    }
    syncing_ = true;
    // The loop repeats until a round ends with no new request, so the rows end up matching the
    // latest state.
    do {
        resyncAsked_ = false;
        apply(currentRows());
    } while (resyncAsked_);
    syncing_ = false;
}

void ProjectListModel::apply(std::vector<ProjectRow> next) {
    std::set<RowKey> nextKeys;
    for (const ProjectRow& row : next)
        nextKeys.insert(keyOf(row));

    // Rows of projects that are gone, last first so the positions hold.
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
        if (nextKeys.contains(keyOf(rows_[static_cast<std::size_t>(i)])))
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
    }

    // The remaining rows into the new order, one move each where they differ.
    std::set<RowKey> kept;
    for (const ProjectRow& row : rows_)
        kept.insert(keyOf(row));
    std::vector<RowKey> order;
    for (const ProjectRow& row : next)
        if (kept.contains(keyOf(row)))
            order.push_back(keyOf(row));
    // After the removals, rows_ holds exactly the kept keys, so each step finds order[i] at or
    // after i and rotates it to i. Example: going from [A,B,C] to the order [C,A,B], C moves from
    // 2 to 0 and the rest already match.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (keyOf(rows_[i]) == order[i])
            continue;
        const auto from = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rows_.end(),
                                       [&](const ProjectRow& row) { return keyOf(row) == order[i]; });
        const int source = static_cast<int>(from - rows_.begin());
        beginMoveRows(QModelIndex(), source, source, QModelIndex(), static_cast<int>(i));
        std::rotate(rows_.begin() + static_cast<std::ptrdiff_t>(i), from, from + 1);
        endMoveRows();
    }

    // New projects at their places; then rows whose contents changed.
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (i < rows_.size() && keyOf(rows_[i]) == keyOf(next[i]))
            continue;
        beginInsertRows(QModelIndex(), static_cast<int>(i), static_cast<int>(i));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), next[i]);
        endInsertRows();
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        // Inserted rows already equal next and are skipped. A kept row whose lines, poster or
        // selection changed is replaced and reported.
        if (rows_[i] == next[i])
            continue;
        rows_[i] = std::move(next[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed);
    }
}

} // namespace quillmark
