/*
 * Makes the caption upper-case, in a 10-point DemiBold face with 0.6 letter spacing, in the muted
 * role.
 */
#include "ui/kit/StudioEyebrow.h"

#include "ui/kit/StudioFont.h"

namespace quillmark {

StudioEyebrow::StudioEyebrow(const QString& text, QWidget* parent)
    : StudioText(text.toUpper(), studioFont(10, QFont::DemiBold, 0.6), StudioRole::muted, 1, parent) {}

} // namespace quillmark
