/*
 * Turns SIGTERM and SIGINT into a Qt signal through a pipe. The handler writes the signal number
 * as one byte to the pipe's write end, a QSocketNotifier on the read end wakes the event loop, and
 * drain emits received for each byte. The write end is published in an atomic global because the
 * handler cannot reach the object, which is also why only one watcher may exist at a time; the
 * destructor puts back the earlier handlers.
 */
#include "ui/shell/QuitSignal.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace quillmark {
namespace {

std::atomic<int> writeEnd{-1};

extern "C" void noteQuitSignal(int signalNumber) {
    // errno is saved and restored so the code the signal interrupted sees its own value
    // afterwards.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    const int descriptor = writeEnd.load();
    if (descriptor >= 0) {
        // A full pipe already holds a quit request; nothing more to say.
        const ssize_t written = ::write(descriptor, &byte, 1);
        static_cast<void>(written);
    }
    errno = saved;
}

} // namespace

QuitSignal::QuitSignal(QObject* parent) : QObject(parent) {
    if (writeEnd.load() >= 0)
        throw std::logic_error("Only one quit signal watcher can run at a time.");
    int ends[2];
    // O_NONBLOCK keeps the handler from blocking on a full pipe and lets drain stop when the pipe
    // is empty; O_CLOEXEC keeps child processes from inheriting the ends.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("The quit signal pipe could not be made: ") +
                                 std::strerror(errno));
    readEnd_.reset(ends[0]);
    writeEnd_.reset(ends[1]);
    writeEnd.store(writeEnd_.get());
    notifier_ = new QSocketNotifier(readEnd_.get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignal::drain);

    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm_);
    ::sigaction(SIGINT, &action, &previousInt_);
}

QuitSignal::~QuitSignal() {
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    writeEnd.store(-1); // before the pipe closes with the members
}

void QuitSignal::drain() {
    unsigned char byte = 0;
    // On the non-blocking pipe, read returns -1 once it is empty, which ends the loop.
    while (::read(readEnd_.get(), &byte, 1) == 1)
        emit received(byte);
}

} // namespace quillmark
