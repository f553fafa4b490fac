#pragma once

// The Hero and Stills tabs as the window shows them: the status strip over
// the stills wall, with the pack panel at the wall's foot narrowing its
// download to the grid picks; and a tab's no-master state (the empty state
// asking for a master over the pack panel).

#include <string>

#include "ui/review/ReviewSection.h"

class QWidget;

namespace quillmark {

class AppState;
class ReviewSelection;

// `section` is hero or social.
QWidget* makeStillsTab(AppState& state, ReviewSelection& selection, ReviewSection section);

QWidget* makeNoMasterState(AppState& state, ReviewSection section, const std::string& symbol);

} // namespace quillmark
