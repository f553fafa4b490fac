/*
 * Builds a sheet paragraph as a StudioText at 13 pt, in the muted role when muted and in ink
 * otherwise.
 */
#include "ui/kit/StudioSheetBody.h"

#include "ui/kit/StudioFont.h"

namespace quillmark {

StudioSheetBody::StudioSheetBody(const QString& text, bool muted, QWidget* parent)
    : StudioText(text, studioFont(13, QFont::Normal, 0.2), muted ? StudioRole::muted : StudioRole::ink, 0,
                 parent) {}

} // namespace quillmark
