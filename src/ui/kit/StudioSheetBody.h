#pragma once

// A paragraph of sheet text that wraps to every line it needs, in ink or,
// when muted, in the secondary colour.

#include "ui/kit/StudioText.h"

namespace quillmark {

class StudioSheetBody : public StudioText {
    Q_OBJECT

  public:
    StudioSheetBody(const QString& text, bool muted, QWidget* parent = nullptr);
};

} // namespace quillmark
