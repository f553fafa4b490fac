/*
 * Gives the sidebar tests their shared setup. coverFiles cuts four 480x270 stills with ffmpeg on
 * first use and keeps the same paths for every later call. coveredProject and setPoster give a
 * project one frame whose thumbnail is one of those stills. SidebarTest writes a library, starts
 * the harness loaded with a recording revealer, and shows a sidebar on that model. Pixel checks
 * use near for single colours, and meanColour with shownSource to match a drawn cover square to
 * the source with the closest mean colour. start must run before any of SidebarTest's row helpers,
 * because they all read the sidebar it makes.
 */
#pragma once

// What the sidebar's tests share: covers cut by ffmpeg from four test
// sources, projects that show them, a real model with a recording revealer
// and the studio palette, and ways to read back what a row drew.

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioRoles.h"
#include "ui/shell/CoverLoader.h"
#include "ui/shell/ProjectListModel.h"
#include "ui/shell/ProjectListView.h"
#include "ui/shell/ProjectRowDelegate.h"
#include "ui/shell/StudioSidebar.h"

namespace quillmark::test {

// The four cover sources, 480 px wide, made once per test program.
struct CoverFiles {
    std::filesystem::path mandelbrot, testsrc2, gradients, cellauto;
    std::array<std::filesystem::path, 4> all() const { return {mandelbrot, testsrc2, gradients, cellauto}; }
};

inline const CoverFiles& coverFiles() {
    static TempDir* folder = new TempDir; // lives until the program ends
    // The lambda runs only on the first call, so the ffmpeg cuts happen once per test program and
    // later calls return the same paths.
    static const CoverFiles files = [] {
        // Appends the size to the source's own option list. "mandelbrot" has no '=' and becomes
        // "mandelbrot=size=480x270". "gradients=seed=7" already has options and becomes
        // "gradients=seed=7:size=480x270".
        const auto cut = [](const std::string& name, const std::string& source) {
            return makeMedia(folder->path(), name + ".jpg",
                             {"-f", "lavfi", "-i",
                              source + (source.find('=') == std::string::npos ? "=" : ":") + "size=480x270",
                              "-frames:v", "1"});
        };
        return CoverFiles{cut("mandelbrot", "mandelbrot"), cut("testsrc2", "testsrc2"),
                          cut("gradients", "gradients=seed=7"), cut("cellauto", "cellauto=rule=110:seed=3")};
    }();
    return files;
}

// An empty poster leaves the project with no frames, which gives a row with no cover to load.
inline QuillmarkProject coveredProject(const std::string& artist, const std::filesystem::path& poster,
                                       const std::string& song = {}) {
    QuillmarkProject project = namedProject(artist);
    project.song = song;
    if (!poster.empty()) {
        CandidateFrame still;
        still.thumbnailPath = poster.string();
        project.frames.push_back(still);
    }
    return project;
}

inline void setPoster(AppState& model, const Uuid& projectID, const std::filesystem::path& poster) {
    // Replaces every frame with the one still rather than adding to the list, so the row's cover
    // can only be the new poster.
    model.updateProject(
        projectID,
        [&](QuillmarkProject& project) {
            project.frames.clear();
            CandidateFrame still;
            still.thumbnailPath = poster.string();
            project.frames.push_back(still);
        },
        ProjectSave::now);
}

// Compares each RGB channel separately and ignores alpha. With the default tolerance, (100,50,20)
// matches (102,49,20), but a difference of 3 in any one channel fails.
inline bool near(const QColor& drawn, const QColor& expected, int tolerance = 2) {
    const QColor a = drawn.toRgb();
    const QColor b = expected.toRgb();
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The mean colour of the opaque middle of a picture region.
inline std::array<double, 3> meanColour(const QImage& picture, const QRect& region) {
    std::array<double, 3> sum{};
    int count = 0;
    // Trims 4 px from each side so edge pixels stay out of the mean. A 40x40 region averages its
    // inner 32x32, which is 1024 pixels.
    const QRect middle = region.adjusted(4, 4, -4, -4);
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            sum[0] += c.red();
            sum[1] += c.green();
            sum[2] += c.blue();
            ++count;
        }
    // A region 8 px or smaller leaves count at zero; the max avoids dividing by zero and returns
    // black (0,0,0).
    for (double& part : sum)
        part /= std::max(count, 1);
    return sum;
}

// Plain Euclidean distance in RGB, using the three-argument std::hypot.
inline double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Which of the four sources (0…3) a drawn cover shows, or -1 for the track
// fill (`track` is the fill's colour).
inline int shownSource(const QImage& drawn, const QRect& cover, const QColor& track) {
    const auto mean = meanColour(drawn, cover);
    int best = -1;
    // The track fill is the starting best, so a source wins only if its mean is strictly closer
    // than the fill. On a tie, the earlier candidate is kept.
    double bestDistance = distance(mean, {double(track.red()), double(track.green()), double(track.blue())});
    const auto files = coverFiles().all();
    for (int i = 0; i < 4; ++i) {
        const QImage expected =
            coverPicture(QImage(QString::fromStdString(files[i].string())), cover.width(), 1);
        const double d = distance(mean, meanColour(expected, expected.rect()));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

inline void clickAt(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // Both events are sent synchronously. The release reports no buttons still held, as a real
    // release would.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

class SidebarTest : public AppearanceRestoringTest {
  protected:
    // The sidebar is destroyed before the base teardown runs, so it no longer exists when the base
    // class's own cleanup happens.
    void TearDown() override {
        sidebar.reset();
        AppearanceRestoringTest::TearDown();
    }

    // A loaded model holding `projects` (the first selected), and a shown sidebar.
    AppState& start(const std::vector<QuillmarkProject>& projects, QSize size = {268, 640}) {
        PersistedState state;
        state.projects = projects;
        writeLibrary(state);
        AppServices services;
        services.seams.revealer = &revealer;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        AppState& model = harness.startLoaded(services);
        sidebar = std::make_unique<StudioSidebar>(model);
        sidebar->resize(size);
        sidebar->show();
        runPendingEvents();
        return model;
    }

    ProjectListView& list() { return sidebar->list(); }
    ProjectListModel& rows() { return list().rows(); }

    // The row's rectangle and cover square in the sidebar's coordinates.
    QRect rowRect(int row) {
        const QRect item = list().visualRect(rows().index(row));
        // visualRect is in viewport coordinates. Mapping to the sidebar makes the rectangle index
        // into sidebar->grab() images.
        return QRect(list().viewport()->mapTo(sidebar.get(), item.topLeft()), item.size());
    }
    QRect coverRect(int row) {
        const QRect item = list().visualRect(rows().index(row));
        // The delegate gives a fractional rectangle; toRect rounds it to whole pixels before
        // mapping.
        const QRect square = ProjectRowDelegate::coverRect(item).toRect();
        return QRect(list().viewport()->mapTo(sidebar.get(), square.topLeft()), square.size());
    }

    // Draws, lets every cover asked for arrive, and draws again.
    QImage settledGrab() {
        runPendingEvents(); // the palette change reaches the widgets
        // The first grab paints the rows, and that painting is what asks the cover loader for the
        // covers.
        sidebar->grab();
        // A timeout records a failure, but the second grab still runs, so the test goes on with
        // whatever covers did arrive.
        EXPECT_TRUE(runEventsUntil([&] { return list().covers().pendingCount() == 0; }));
        return sidebar->grab().toImage();
    }

    RecordingRevealer revealer;
    std::unique_ptr<StudioSidebar> sidebar;
};

} // namespace quillmark::test
