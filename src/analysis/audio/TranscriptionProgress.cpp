#include "analysis/audio/TranscriptionProgress.h"

#include <QCoreApplication>

#include "app/tasks/MainThread.h"

namespace quillmark {

void reportTranscriptionProgress(const AudioActionAnalyzer::Progress& progress, const std::string& message,
                                 double fraction, std::stop_token stop) {
    if (!progress)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object (a command-line tool) there is no main
    // loop to hop to, and the caller's thread takes the call.
    if (!application || isOnThreadOf(application)) {
        progress(message, fraction);
        return;
    }
    callOnMainBlocking(application, std::move(stop), [&] { progress(message, fraction); });
}

} // namespace quillmark
