#include "app/master/MasterSession.h"

#include "app/ProjectStore.h"

namespace quillmark {

MasterSession::MasterSession(ProjectStore& store, QObject* parent) : QObject(parent), store_(store) {}

} // namespace quillmark
