#include "app/pack/PackJobController.h"

#include "app/ProjectStore.h"

namespace quillmark {

PackJobController::PackJobController(ProjectStore& store, QObject* parent) : QObject(parent), store_(store) {}

} // namespace quillmark
