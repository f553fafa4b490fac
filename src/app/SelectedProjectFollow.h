#pragma once

// Views that show the selected project follow it with one connection: the
// project list and the selected project's own changes, never a progress tick
// or a change of another project.

#include <QObject>

#include "app/AppState.h"

namespace quillmark {

template <class Follow> void followSelectedProject(AppState& state, QObject* context, Follow follow) {
    QObject::connect(&state, &AppState::projectListChanged, context, follow);
    QObject::connect(&state, &AppState::projectChanged, context, [&state, follow](const Uuid& id) {
        if (state.selectedProjectID() == id)
            follow();
    });
}

} // namespace quillmark
