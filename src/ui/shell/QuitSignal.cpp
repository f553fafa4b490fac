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
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("The quit signal pipe could not be made: ") +
                                 std::strerror(errno));
    writeEnd.store(pipe_[1]);
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignal::drain);

    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm_);
    ::sigaction(SIGINT, &action, &previousInt_);
}

QuitSignal::~QuitSignal() {
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    writeEnd.store(-1);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void QuitSignal::drain() {
    unsigned char byte = 0;
    while (::read(pipe_[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace quillmark
