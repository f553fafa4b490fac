#pragma once

// The main-thread hop of a worker that runs for the application model or one
// of its controllers: the call runs on the main thread while that object
// exists and the worker was not asked to stop; otherwise the worker's run
// ends with Cancelled.

#include <stop_token>
#include <utility>

#include <QPointer>

#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

// Runs `function(model)` on the main thread and returns its result.
template <class Model, class Function>
auto onModel(const QPointer<Model>& model, std::stop_token stop, Function function) {
    // The owner stops and joins these workers before it goes, so it is
    // still there when the hop is posted; the check inside runs on the main
    // thread, where the pointer may be read.
    Model* context = model.data();
    if (context == nullptr || stop.stop_requested())
        throw Cancelled();
    return callOnMainBlocking(context, stop, [model, stop, function = std::move(function)]() mutable {
        if (!model || stop.stop_requested())
            throw Cancelled();
        return function(*model);
    });
}

} // namespace quillmark
