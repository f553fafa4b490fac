#pragma once

// Pointing a project's motion clips at their cached clip files.

#include <map>
#include <string>

#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// Every motion clip whose id is a key gets that path; the others stay.
void applyClipFiles(QuillmarkProject& project, const std::map<Uuid, std::string>& paths);

// The first motion clip with the id gets the path; without one nothing changes.
void setClipFile(QuillmarkProject& project, const std::string& path, const Uuid& motionID);

} // namespace quillmark
