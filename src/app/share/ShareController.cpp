#include "app/share/ShareController.h"

#include "app/ProjectStore.h"

namespace quillmark {

ShareController::ShareController(ProjectStore& store, QObject* parent) : QObject(parent), store_(store) {}

} // namespace quillmark
