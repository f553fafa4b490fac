#pragma once

// What a key does in the clip inspector. Keys held with Ctrl pass on to the
// menus; the inspector's own keys are consumed even when their action is not
// possible (a step at either end), so no view behind it acts on them. Pure.

namespace quillmark {

enum class ClipInspectorKey { pass, mute, playToggle, previous, next, close, swallow };

// `key` is a Qt::Key.
ClipInspectorKey clipInspectorKey(int key, bool controlHeld, bool canGoPrevious, bool canGoNext);

} // namespace quillmark
