#include "app/folders/FolderActions.h"

#include "app/ProjectStore.h"

namespace quillmark {

FolderActions::FolderActions(ProjectStore& store, QObject* parent) : QObject(parent), store_(store) {}

} // namespace quillmark
