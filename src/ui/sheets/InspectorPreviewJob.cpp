/*
 * Runs one preview at a time. start records the request's key and bumps a run number, reads the
 * quick picture on one task handle, asks MasterSession for the master frame, then runs
 * previewFromMaster on a second handle. Each callback checks its captured run against run_ and
 * running_, so results of a cancelled or replaced run are dropped. running_ goes false on done,
 * failure or cancel, after which the same key can start again.
 */
#include "ui/sheets/InspectorPreviewJob.h"

#include <QPointer>

#include "app/master/MasterSession.h"
#include "stills/upscale/LocalUpscaler.h"

namespace quillmark {

InspectorPreviewJob::InspectorPreviewJob(MasterSession& master, Handlers handlers, QObject* parent)
    : QObject(parent), master_(master), handlers_(std::move(handlers)),
      upscale_([](const QImage& picture, StillUpscale engine, double strength, std::stop_token stop) {
          return LocalUpscaler::upscale(picture, engine, strength, stop);
      }),
      quick_(this), work_(this) {}

InspectorPreviewJob::~InspectorPreviewJob() {
    // Both workers are joined before the members their callbacks capture are destroyed.
    quick_.stopAndJoin();
    work_.stopAndJoin();
}

void InspectorPreviewJob::cancel() {
    // Bumping run_ makes every callback of earlier runs fail the current check.
    ++run_;
    running_ = false;
    key_.clear();
    quick_.cancel();
    work_.cancel();
}

void InspectorPreviewJob::start(Request request) {
    // A running request with the same key is left alone. Once a run has ended, the same key starts
    // anew.
    if (running_ && request.key == key_)
        return;
    cancel();
    key_ = request.key;
    running_ = true;
    const std::uint64_t run = run_;
    const Uuid stillID = request.still.id;
    // The quick result does not end the run; running_ stays true until the master work ends.
    if (request.wantsQuickPicture)
        quick_.start([still = request.still](const TaskTicket&) { return quickPreviewPicture(still); },
                     [this, run, stillID](std::optional<QImage> picture) {
                         if (picture && current(run) && handlers_.quick)
                             handlers_.quick(stillID, *picture);
                     });
    const auto fail = [this, run, stillID] {
        if (!current(run))
            return;
        running_ = false;
        if (handlers_.failed)
            handlers_.failed(stillID);
    };
    master_.masterFrame(
        request.projectID, request.still.timestamp,
        [this, self = QPointer<InspectorPreviewJob>(this), run, request, fail](QImage master) {
            if (!self || !current(run))
                return;
            work_.start(
                [master, request, upscale = upscale_](const TaskTicket& ticket) {
                    return previewFromMaster(master, request.still, request.fillsWindow, request.engine,
                                             request.strength, upscale, ticket.stopToken());
                },
                [this, run, projectID = request.projectID, stillID = request.still.id,
                 master](PreviewPicture picture) {
                    if (!current(run))
                        return;
                    running_ = false;
                    if (handlers_.done)
                        handlers_.done(projectID, stillID, picture, master);
                },
                [fail](std::exception_ptr) { fail(); });
        },
        [self = QPointer<InspectorPreviewJob>(this), fail](std::exception_ptr) {
            if (self)
                fail();
        });
}

} // namespace quillmark
