#include "app/exports/ExportController.h"

#include "app/ProjectStore.h"

namespace quillmark {

ExportController::ExportController(ProjectStore& store, QObject* parent) : QObject(parent), store_(store) {}

} // namespace quillmark
