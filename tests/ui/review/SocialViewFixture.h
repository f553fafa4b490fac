#pragma once

// A small project for the 9:16 views: a transcript, stills and social
// versions, loaded into a real application model in a temporary home.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"
#include "support/TranscriptBuilders.h"
#include "ui/review/PhonePreview.h"

namespace quillmark::test {

inline SocialVersion socialVersion(double start, CaptionStyle style = CaptionStyle::clean,
                                   SocialLook look = SocialLook::natural) {
    SocialVersion version;
    version.captionStyle = style;
    version.captionFont = defaultFont(style);
    version.look = look;
    version.rangeStart = start;
    version.rangeDuration = 12;
    version.isKept = false;
    return version;
}

class SocialViewTest : public TempHomeTest {
  protected:
    // Stores the project and starts the model with it selected.
    AppState& start(QuillmarkProject project) {
        project.updatedAt = {};
        PersistedState stored;
        stored.projects = {project};
        writeLibrary(stored);
        return harness.startLoaded();
    }

    static QuillmarkProject projectWith(std::vector<SocialVersion> versions) {
        QuillmarkProject project = namedProject("Verticals");
        project.transcript = {line(0, 3, "city lights are calling"), line(10, 4, "we run until the morning"),
                              line(30, 4, "hold the line tonight")};
        project.socialVersions = std::move(versions);
        return project;
    }

    const QuillmarkProject& stored() const { return *harness.model->selectedProject(); }

    AppStateHarness harness;
};

// A poster loader that paints a picture of one colour per path, at once.
inline PosterLoader colourPosterLoader() {
    return [](const std::string& path, int, std::stop_token) -> std::optional<QImage> {
        if (path.empty())
            return std::nullopt;
        QImage picture(270, 480, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(static_cast<int>(std::hash<std::string>{}(path) % 360), 90, 200));
        return picture;
    };
}

} // namespace quillmark::test
