/*
 * Runs work on a new named pthread with an 8 MiB stack and blocks until it ends, passing any
 * exception back to the caller.
 */
#include "ingest/WriterThread.h"

#include <pthread.h>

#include <exception>
#include <system_error>

namespace quillmark::MatroskaAccess {

namespace {

struct Job {
    std::function<void()> work;
    std::exception_ptr error;
};

void* run(void* argument) {
    auto* job = static_cast<Job*>(argument);
    pthread_setname_np(pthread_self(), writerThreadName);
    try {
        job->work();
    } catch (...) {
        // An exception leaving the start routine would end the process, so it is kept for the
        // caller to rethrow after the join.
        job->error = std::current_exception();
    }
    return nullptr;
}

} // namespace

void onWriterThread(std::function<void()> work) {
    // The thread gets this stack object's address, which stays valid because the caller joins
    // before returning.
    Job job{std::move(work), nullptr};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, writerThreadStackBytes);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, &run, &job);
    pthread_attr_destroy(&attributes);
    if (started != 0)
        throw std::system_error(started, std::generic_category(), "Could not start the picture thread");
    pthread_join(thread, nullptr); // the thread's end is the one hand-over of its outcome
    if (job.error)
        std::rethrow_exception(job.error);
}

} // namespace quillmark::MatroskaAccess
