#pragma once

// The main window's review keys: K and H on the focused item (taking the
// focused still of the window when the model has no focus), the arrows
// through the window's still stepping list.

namespace quillmark {

class AppState;
class ContentView;
class KeyMonitors;
class ReviewKeyboardMonitor;

// The monitor lives as long as `view` and leaves `keys` with it.
ReviewKeyboardMonitor* mountReviewKeys(AppState& state, ContentView& view, KeyMonitors& keys);

} // namespace quillmark
