#pragma once

// What decides a still picture's load and its shape: the load key (every
// input that can change the picture), the rectangle's aspect and the width
// in pixels a load asks for.

#include <optional>
#include <string>

#include <QSize>

#include "model/CandidateFrame.h"

namespace quillmark {

// The still's id, the version path, the thumbnail path, the rescued path and
// the rescue acceptance, joined by "-".
std::string stillThumbnailLoadKey(const CandidateFrame& still, const std::optional<std::string>& versionPath);

// Width ÷ height of the loaded picture when both sides are larger than 1,
// else 16:9.
double stillThumbnailAspect(const std::optional<QSize>& picture);

// The pixels a load asks for across: the shown width at the screen's
// density, or the card size while the view has no width yet.
int stillThumbnailLoadWidth(int shownWidth, double devicePixelRatio);

} // namespace quillmark
