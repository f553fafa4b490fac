#include "app/rescue/RescueController.h"

#include "app/ProjectStore.h"

namespace quillmark {

RescueController::RescueController(ProjectStore& store, QObject* parent) : QObject(parent), store_(store) {}

} // namespace quillmark
