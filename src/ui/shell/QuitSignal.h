#pragma once

// SIGTERM and SIGINT as a Qt signal: the handler only writes one byte into a
// pipe, and the main thread's event loop reads it and reports the signal,
// so quitting runs its ordinary steps on the main thread. One at a time;
// the previous handlers come back when it goes.

#include <csignal>

#include <QObject>

class QSocketNotifier;

namespace quillmark {

class QuitSignal : public QObject {
    Q_OBJECT

  public:
    explicit QuitSignal(QObject* parent = nullptr);
    ~QuitSignal() override;

    QuitSignal(const QuitSignal&) = delete;
    QuitSignal& operator=(const QuitSignal&) = delete;

  signals:
    void received(int signalNumber);

  private:
    void drain();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace quillmark
