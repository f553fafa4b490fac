// Making the model, and its plain setters.

#include "app/AppState.h"

#include "platform/foundation/Clock.h"

namespace quillmark {

AppState::AppState(AppServices services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    appearance_ = savedAppearance();
    applyAppearance();
    loadLibrary();
}

AppState::~AppState() {
    // Workers call back into the model; they end before any member goes.
    attachTasks.stopAll();
    tasks.stopAll();
    // A preview server never outlives the model that holds it.
    if (share.shareServer)
        share.shareServer->stop();
}

const Clock& AppState::clock() const {
    return services_.clock != nullptr ? *services_.clock : systemClock();
}

void AppState::setStudio(const StudioProfile& studio) {
    studio_ = studio;
    emit studioChanged();
}

void AppState::setLibrary(const LibraryLocations& library) {
    library_ = library;
    emit libraryChanged();
}

} // namespace quillmark
