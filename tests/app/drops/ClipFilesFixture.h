#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/drops/FakeClipWriter.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

namespace quillmark::test {

// A loaded model with one selected project holding `motionCount` motions,
// 4 s apart and 3 s long, whose clips the fake writer makes with `body`;
// every status sentence shown is kept in `statuses`.
class ClipFilesFixture : public TempHomeTest {
  protected:
    AppState& start(int motionCount, const std::string& body) {
        AppServices services;
        writer.install(services);
        AppState& model = harness.startLoaded(services);
        model.addEmptyProject();
        model.updateSelectedProject([&](QuillmarkProject& project) {
            for (int index = 0; index < motionCount; ++index) {
                MotionCandidate motion;
                motion.id = Uuid::random();
                motion.start = index * 4.0;
                motion.duration = 3;
                project.motions.push_back(motion);
                writer.bodies[motion.id] = body;
            }
        });
        projectID = model.selectedProject()->id;
        QObject::connect(&model, &AppState::statusMessageChanged,
                         [&model, this] { statuses.push_back(model.statusMessage()); });
        return model;
    }

    AppStateHarness harness;
    FakeClipWriter writer;
    std::stop_source stop;
    Uuid projectID;
    std::vector<std::string> statuses;
};

} // namespace quillmark::test
