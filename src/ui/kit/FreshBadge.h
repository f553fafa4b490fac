#pragma once

// The small "New" tag on items the latest pack run made.

#include "ui/kit/CardBadge.h"

namespace quillmark {

class FreshBadge : public CardBadge {
    Q_OBJECT

  public:
    explicit FreshBadge(QWidget* parent = nullptr);
};

} // namespace quillmark
