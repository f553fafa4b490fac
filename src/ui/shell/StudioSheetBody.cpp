/*
 * Body text for a sheet: a 13-point normal font, in the muted role when asked and otherwise ink.
 */
#include "ui/shell/StudioSheetBody.h"

#include "ui/shell/StudioFont.h"

namespace quillmark {

StudioSheetBody::StudioSheetBody(const QString& text, bool muted, QWidget* parent)
    : StudioText(text, studioFont(13, QFont::Normal, 0.2), muted ? StudioRole::muted : StudioRole::ink, 0,
                 parent) {}

} // namespace quillmark
