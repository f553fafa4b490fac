#pragma once

// The small upper-case caption above sheet headings and settings cards.

#include "ui/kit/StudioText.h"

namespace quillmark {

class StudioEyebrow : public StudioText {
    Q_OBJECT

  public:
    explicit StudioEyebrow(const QString& text, QWidget* parent = nullptr);
};

} // namespace quillmark
