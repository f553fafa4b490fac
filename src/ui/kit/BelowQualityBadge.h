#pragma once

// The outlined "Below quality" tag of a still that misses the quality bar.

#include "ui/kit/CardBadge.h"

namespace quillmark {

class BelowQualityBadge : public CardBadge {
    Q_OBJECT

  public:
    explicit BelowQualityBadge(QWidget* parent = nullptr);
};

} // namespace quillmark
