#pragma once

// When a still's picture counts as full resolution for its master.

namespace quillmark::StillPixels {

// False when the longer side is below 2; with an unknown master (a side below
// 2), true above 520 pixels; otherwise true when the longer side plus 8
// reaches 0.85 of the master's longer side, rounded half away from zero.
bool isFullResolution(int width, int height, int masterWidth, int masterHeight);

} // namespace quillmark::StillPixels
