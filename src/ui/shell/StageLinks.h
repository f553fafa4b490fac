#pragma once

// What the master stage and its player reach beyond the model: the
// window's key monitors (for "[" and "]"), the window's drop target (whose
// hover turns the stage border gold) and the maker of the player's
// controller (the desktop's media player unless a test gives another).

#include <functional>
#include <memory>

class QObject;

namespace quillmark {

class ClipPlayerController;
class DropTarget;
class KeyMonitors;

struct StageLinks {
    KeyMonitors* keys = nullptr;
    DropTarget* drops = nullptr;
    std::function<std::unique_ptr<ClipPlayerController>()> makeController;
};

} // namespace quillmark
