/*
 * Turns posters into rounded square covers on worker threads and files them on the main thread.
 * request records a pending entry with a fresh id and stop source, then queues a job for any
 * worker. The worker loads the thumbnail, cuts the cover and posts finish back, which files the
 * cover only if that same pending entry is still current. retainOnly and the destructor cancel
 * through the stop sources.
 */
#include "ui/shell/CoverLoader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPainter>
#include <QPainterPath>

#include "app/tasks/MainThread.h"
#include "stills/pictures/ThumbnailCache.h"

namespace quillmark {

namespace {
// Enough for a 44-pt square at twice the density; the shared cache answers
// it from any entry of 124 pixels or more.
constexpr int posterPixels = 128;
} // namespace

QImage coverPicture(const QImage& poster, int sidePixels, double devicePixelRatio) {
    if (poster.isNull() || sidePixels <= 0)
        return {};
    // KeepAspectRatioByExpanding makes the shorter side equal sidePixels: a 200×100 poster at 88
    // becomes 176×88, and the middle rect then starts at x=44, which keeps the centre.
    const QImage filled =
        poster.scaled(sidePixels, sidePixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect middle((filled.width() - sidePixels) / 2, (filled.height() - sidePixels) / 2, sidePixels,
                       sidePixels);

    QImage cover(sidePixels, sidePixels, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter painter(&cover);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath corners;
        // The radius is given in points, so it is scaled by the density to stay 4 points on a
        // dense screen.
        const double radius = coverCornerPoints * devicePixelRatio;
        corners.addRoundedRect(QRectF(0, 0, sidePixels, sidePixels), radius, radius);
        painter.setClipPath(corners);
        painter.drawImage(QPoint(0, 0), filled, middle);
    }
    cover.setDevicePixelRatio(devicePixelRatio);
    return cover;
}

CoverLoader::CoverLoader(CoverStore& store, std::size_t workers, QObject* parent)
    : QObject(parent), store_(store) {
    // At least one worker is started, so a count of zero still serves the queue.
    const std::size_t count = std::max<std::size_t>(workers, 1);
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers_.emplace_back([this](std::stop_token stop) { work(stop); });
}

CoverLoader::~CoverLoader() {
    for (auto& [key, pending] : pending_)
        pending.stop.request_stop();
    for (std::jthread& worker : workers_)
        worker.request_stop();
    workers_.clear(); // joins; what they posted is dropped with this object
}

void CoverLoader::request(const CoverKey& key, double devicePixelRatio) {
    // An empty path has no poster to load, and a key already pending or stored is not loaded
    // again.
    if (key.posterPath.empty() || pending_.contains(key) || store_.cover(key))
        return;
    Pending pending{++nextID_, std::stop_source()};
    Job job{pending.id, key, devicePixelRatio, pending.stop.get_token()};
    pending_.emplace(key, std::move(pending));
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void CoverLoader::retainOnly(const std::set<CoverKey>& keep) {
    bool stopped = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (keep.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.stop.request_stop();
        it = pending_.erase(it);
        stopped = true;
    }
    if (!stopped)
        return;
    const std::lock_guard lock(mutex_);
    // Queued jobs of the stopped keys are removed so no worker picks them up; a job a worker
    // already holds sees its token instead.
    std::erase_if(queue_, [](const Job& job) { return job.stop.stop_requested(); });
}

void CoverLoader::work(std::stop_token workerStop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The wait ends when a job is queued or the worker is stopped; a false result means
            // stopped with nothing queued, and the thread returns.
            if (!ready_.wait(lock, workerStop, [this] { return !queue_.empty(); }))
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        if (job.stop.stop_requested())
            continue;
        const auto poster = loadThumbnail(job.key.posterPath, posterPixels, job.stop);
        if (job.stop.stop_requested())
            continue;
        // A poster that fails to load still files a null picture, so the key counts as stored and
        // is not requested again.
        QImage cover = poster ? coverPicture(*poster, job.key.sidePixels, job.devicePixelRatio) : QImage();
        postToMain(this, [this, job = std::move(job), cover = std::move(cover)]() mutable {
            finish(job, std::move(cover));
        });
    }
}

void CoverLoader::finish(const Job& job, QImage cover) {
    // Only the load still asked for is filed: a stopped one (its row went
    // away) or one replaced by a newer request for the same key is dropped.
    const auto pending = pending_.find(job.key);
    if (pending == pending_.end() || pending->second.id != job.id || job.stop.stop_requested())
        return;
    pending_.erase(pending);
    store_.store(job.key, std::move(cover));
    emit coverStored(job.key);
}

} // namespace quillmark
