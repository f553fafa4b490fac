#pragma once

// Makes the sidebar's covers on a small pool of worker threads: each poster
// goes through the shared thumbnail loader at 128 pixels and is cut there
// to the row's square, at the screen's pixel density, with its corners
// rounded, so drawing a row only copies a finished picture. Finished covers
// are filed in the CoverStore under their key on the main thread. A load
// whose row has scrolled away is stopped through its stop token and its
// result is never filed.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include <QImage>
#include <QObject>

#include "ui/shell/CoverStore.h"

namespace quillmark {

// The cover's edge in points, and the corner radius of its rounded square.
inline constexpr double coverPoints = 44;
inline constexpr double coverCornerPoints = 4;

// The poster scaled to fill a square of `sidePixels` (its aspect kept, the
// middle kept), with rounded corners, marked with `devicePixelRatio`.
QImage coverPicture(const QImage& poster, int sidePixels, double devicePixelRatio);

class CoverLoader : public QObject {
    Q_OBJECT

  public:
    explicit CoverLoader(CoverStore& store, std::size_t workers = 4, QObject* parent = nullptr);
    // Stops every load and joins the workers.
    ~CoverLoader() override;

    // Starts the cover of the key unless it is stored or already on its way.
    void request(const CoverKey& key, double devicePixelRatio);
    // Stops every load whose key is not in `keep`: waiting ones are dropped,
    // running ones see their stop token.
    void retainOnly(const std::set<CoverKey>& keep);

    // Loads asked for and not yet filed or stopped.
    std::size_t pendingCount() const { return pending_.size(); }
    CoverStore& store() { return store_; }

  signals:
    // The cover of the key is in the store now.
    void coverStored(const quillmark::CoverKey& key);

  private:
    struct Job {
        std::uint64_t id = 0;
        CoverKey key;
        double devicePixelRatio = 1;
        std::stop_token stop;
    };
    struct Pending {
        std::uint64_t id = 0;
        std::stop_source stop;
    };

    void work(std::stop_token workerStop);
    void finish(const Job& job, QImage cover);

    CoverStore& store_;
    std::uint64_t nextID_ = 0;
    std::map<CoverKey, Pending> pending_; // main thread only

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<Job> queue_;
    std::vector<std::jthread> workers_; // last: joined before the queue goes
};

} // namespace quillmark
