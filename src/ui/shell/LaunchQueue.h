#pragma once

// Files the application was opened with, from this launch and from later
// ones, wait here until the saved projects are loaded, so they go to the
// project the library selects. Then every waiting launch's files are handed
// on once, launch by launch in arrival order; later ones go straight through.

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include <QObject>

namespace quillmark {

class AppState;

class LaunchQueue : public QObject {
    Q_OBJECT

  public:
    using Delivery = std::function<void(const std::vector<std::filesystem::path>& files)>;

    // Delivers into `deliver` once `model` has loaded its library.
    LaunchQueue(AppState& model, Delivery deliver, QObject* parent = nullptr);

    // One launch's files; none is nothing to deliver.
    void add(std::vector<std::filesystem::path> files);
    std::size_t waitingLaunches() const { return waiting_.size(); }

  private:
    void release();

    Delivery deliver_;
    bool open_ = false;
    std::deque<std::vector<std::filesystem::path>> waiting_;
};

} // namespace quillmark
