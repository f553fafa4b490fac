#pragma once

// A model loaded with projects of given stills, for the still edits and the
// master's still pictures.

#include <utility>
#include <vector>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

namespace quillmark::test {

class StillsTest : public TempHomeTest {
  protected:
    AppState& startWith(std::vector<QuillmarkProject> projects) {
        PersistedState stored;
        stored.projects = std::move(projects);
        writeLibrary(stored);
        return harness.startLoaded();
    }

    QuillmarkProject projectWith(const CandidateFrame& frame) {
        QuillmarkProject project = namedProject("Stills");
        project.frames = {frame};
        return project;
    }

    const CandidateFrame& stored() { return harness.model->selectedProject()->frames[0]; }

    AppStateHarness harness;
};

} // namespace quillmark::test
