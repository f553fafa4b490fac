// (f) Settings' first paint: the time from making the settings window to its
// first painted frame, with a 1-ms GUI heartbeat, over a library of 40
// projects in a throw-away home, and the longest GUI-thread stall while it
// opens. Offscreen unless QT_QPA_PLATFORM says otherwise (run it under
// `xvfb-run` with QT_QPA_PLATFORM=xcb for an X server). The key store is an
// in-memory one, so no desktop keyring is touched.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include "GuiHeartbeat.h"
#include "app/AppState.h"
#include "platform/secrets/SecretBackend.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/sheets/SettingsWindow.h"

using namespace quillmark;

namespace {

class MemorySecrets : public secrets::SecretBackend {
  public:
    void store(std::string_view service, std::string_view account,
               std::span<const std::uint8_t> secret) override {
        items_[std::string(service) + "/" + std::string(account)].assign(secret.begin(), secret.end());
    }
    std::optional<std::vector<std::uint8_t>> lookup(std::string_view service,
                                                    std::string_view account) override {
        const auto found = items_.find(std::string(service) + "/" + std::string(account));
        if (found == items_.end())
            return std::nullopt;
        return found->second;
    }
    void clear(std::string_view service, std::string_view account) override {
        items_.erase(std::string(service) + "/" + std::string(account));
    }

  private:
    std::map<std::string, std::vector<std::uint8_t>> items_;
};

// Notes the first paint of the watched widget.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}
    std::optional<double> ms;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !ms)
            ms = clock_.nsecsElapsed() / 1e6;
        return QObject::eventFilter(watched, event);
    }

  private:
    const QElapsedTimer& clock_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, (home.path() + "/" + variable).toUtf8());
    QApplication application(argc, argv);

    MemorySecrets secrets;
    secrets.store(
        "com.quillmark.openai", "api-key",
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("sk-bench-0123456789"), 19));
    AppServices services;
    services.seams.secretStore = &secrets;
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState model(services);
    bench::runEventsUntil([&] { return model.libraryFile().libraryLoaded; }, "the library load");
    for (int index = 0; index < 40; ++index)
        model.addEmptyProject();

    int failures = 0;
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        bench::GuiHeartbeat heartbeat;
        heartbeat.start();
        QElapsedTimer clock;
        clock.start();
        FirstPaint painted(clock);
        auto window = std::make_unique<SettingsWindow>(model);
        window->installEventFilter(&painted);
        window->show();
        bench::runEventsUntil([&] { return painted.ms.has_value(); }, "the first paint", 30);
        // Let the key row's read and the layout settle before the stall is read.
        const double settleFrom = clock.nsecsElapsed() / 1e6;
        bench::runEventsUntil([&] { return clock.nsecsElapsed() / 1e6 - settleFrom > 200; }, "settling", 30);
        heartbeat.stop();
        const char* name = appearance == QuillmarkAppearance::light ? "light" : "dark";
        fmt::print("(f) Settings first paint ({}): {:.1f} ms; longest GUI stall while opening {:.1f} ms "
                   "(own work {:.1f} ms, waiting for a core {:.1f} ms)\n",
                   name, *painted.ms, heartbeat.longestStallMs(), heartbeat.longestStallRunMs(),
                   heartbeat.longestStallWaitMs());
        failures += *painted.ms >= 300;
        window.reset();
    }
    return failures == 0 ? 0 : 1;
}
