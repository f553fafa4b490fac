#pragma once

// A still picture loader for card and wall tests that answers only when told
// to, in any order: each answer paints a picture of the request's colour on
// a worker thread and posts it to the main thread, as the thumbnail pool
// does. It answers a stopped request too, so a view that would trust a late
// answer shows it.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include "ui/review/StillThumbnail.h"

namespace quillmark::test {

class HeldPictureLoader {
  public:
    struct Request {
        Uuid stillID;
        std::optional<std::string> versionPath;
        int width = 0;
        std::stop_token stop;
        std::function<void(std::optional<QImage>)> done;
        bool answered = false;
    };

    ~HeldPictureLoader() {
        for (std::thread& worker : workers_)
            worker.join();
    }

    StillPictureLoader loader() {
        return [this](const CandidateFrame& still, const std::optional<std::string>& versionPath, int width,
                      std::stop_token stop, std::function<void(std::optional<QImage>)> done) {
            const std::lock_guard lock(mutex_);
            requests_.push_back({still.id, versionPath, width, std::move(stop), std::move(done)});
        };
    }

    std::size_t count() const {
        const std::lock_guard lock(mutex_);
        return requests_.size();
    }
    Request request(std::size_t index) const {
        const std::lock_guard lock(mutex_);
        return requests_.at(index);
    }
    std::vector<Request> requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

    // Paints the answer on a worker and posts it to the main thread.
    void answer(std::size_t index, QColor colour, QSize size = {320, 180}) {
        Request request;
        {
            const std::lock_guard lock(mutex_);
            requests_.at(index).answered = true;
            request = requests_.at(index);
        }
        workers_.emplace_back([this, request, colour, size] {
            if (QThread::currentThread() == qApp->thread())
                paintedOnGuiThread = true;
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(colour);
            QMetaObject::invokeMethod(
                qApp, [done = request.done, picture] { done(picture); }, Qt::QueuedConnection);
        });
    }

    // Answers every request not answered yet with one colour.
    void answerAll(QColor colour) {
        for (std::size_t index = 0; index < count(); ++index)
            if (!request(index).answered)
                answer(index, colour);
    }

    std::atomic<bool> paintedOnGuiThread = false;

  private:
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<std::thread> workers_;
};

} // namespace quillmark::test
