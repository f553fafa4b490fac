#pragma once

// The content of one review tab for the selected project. The Desk holds the
// stage area and, for a project with a master but neither stills nor 9:16
// versions, the "What to run" bar; the 9:16 tab holds the social views; the
// other tabs show their empty state until their grids are in place.

#include <QWidget>

#include "ui/review/ReviewSection.h"

namespace quillmark {

class AppState;

QWidget* makeSectionContent(AppState& state, ReviewSection section, QWidget* parent);

// The Desk's bar of separate jobs, each button starting one job of the model.
class WhatToRunBar : public QWidget {
    Q_OBJECT

  public:
    WhatToRunBar(AppState& state, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillmark
