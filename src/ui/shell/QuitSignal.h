#pragma once

// SIGTERM and SIGINT as a Qt signal: the handler only writes one byte into a
// pipe, and the main thread's event loop reads it and reports the signal,
// so quitting runs its ordinary steps on the main thread. One at a time;
// the previous handlers come back when it goes.

#include <csignal>

#include <QObject>

#include "platform/foundation/UniqueFd.h"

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

    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace quillmark
