#pragma once

// What the application model is given on the desktop: the window system's
// panels, prompt and file manager, and the engine functions of the other
// subsystems.

#include "app/AppServices.h"

class QWidget;

namespace quillmark {

class FileDialogs;
class FileRevealer;

// `windowParent` is the window the modal prompts belong to.
AppServices desktopAppServices(FileDialogs& dialogs, FileRevealer& revealer, QWidget* windowParent);

// Says once in the failure log which engine functions this build lacks, so
// a missing step is not mistaken for a failure.
void logMissingEngines(const AppEngines& engines);

} // namespace quillmark
