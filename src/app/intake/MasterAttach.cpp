/*
 * Measures a newly attached master on a worker and stores the numbers with freshly detected
 * sections. When the probe finds no picture, it falls back to the master's readable copy. A master
 * of 4K or more calls keepUpscaleOff on the main thread. With a song, the supplied cutter cuts the
 * clips; without one, the master's sound (or its copy's) is read into the energy map and the
 * sections are detected again. Every store look hops to the main thread, and Cancelled ends the
 * run quietly.
 */
#include "app/intake/MasterAttach.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "app/ProjectStore.h"
#include "app/intake/ModelHop.h"
#include "app/pack/PackJobController.h"
#include "ingest/MasterPreparation.h"
#include "ingest/MasterProbe.h"
#include "model/SongSection.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The readable copy of a master, none when it cannot be made (the preview
// reports that failure itself). Single flight: this awaits the preparation
// the preview has already started.
std::optional<fs::path> readableCopy(const fs::path& url, const fs::path& folder, std::stop_token stop) {
    // Cancelled is passed on so a stop still ends the whole attach; any other failure only means
    // no copy, and the first probe's numbers stand.
    try {
        return MasterOpen::readableURL(url, folder, {}, MasterOpen::Converters::standard(), stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void completeMasterAttach(const QPointer<QObject>& context, ProjectStore& store, const fs::path& url,
                          const Uuid& projectID, bool hasSong, const std::function<void()>& keepUpscaleOff,
                          const SongClipCut& cutClips, std::stop_token stop) {
    const auto onStore = [&](auto look) { return onModel(context, stop, [&](QObject&) { return look(); }); };
    try {
        MasterProbe probe = probeMaster(url, stop);
        fs::path soundSource = url;
        // Zero or negative width or height counts as no picture.
        if (probe.width <= 0 || probe.height <= 0) {
            // The media stack lists no picture in a Matroska or WebM master, so it
            // is measured (and its sound read) through the copy that makes it readable.
            const fs::path folder = onStore([&] { return store.cacheFolder(); });
            if (const std::optional<fs::path> readable = readableCopy(url, folder, stop);
                readable && *readable != url) {
                const MasterProbe copy = probeMaster(*readable, stop);
                // The copy's picture numbers are taken only when it has a picture; the master's
                // duration stays unless it is not positive (NaN fails `> 0` too).
                if (copy.width > 0 && copy.height > 0) {
                    probe.width = copy.width;
                    probe.height = copy.height;
                    probe.frameRate = copy.frameRate;
                    if (!(probe.duration > 0))
                        probe.duration = copy.duration;
                }
                // The sound is read from any copy distinct from the master, even one whose probe
                // found no picture.
                soundSource = *readable;
            }
        }

        onStore([&] {
            store.updateProject(
                projectID,
                [&](QuillmarkProject& project) {
                    project.sourceDuration = probe.duration;
                    project.sourceWidth = probe.width;
                    project.sourceHeight = probe.height;
                    project.sourceFrameRate = probe.frameRate;
                    project.sourceIsAV1 = probe.isAV1;
                    // The sections are detected again against the new duration, with the energy
                    // and transcript the project already holds.
                    project.socialSections =
                        SongSection::detectSections(project.audioEnergy, project.transcript,
                                                    project.socialSections, project.preset, probe.duration);
                },
                ProjectSave::now);
        });

        // Either side counts, so a 2160 × 3840 portrait master also keeps upscale off.
        if (std::max(probe.width, probe.height) >= 3840)
            onStore([&] { keepUpscaleOff(); });

        // With a song, the master's own sound is not read into the energy map.
        if (hasSong) {
            if (cutClips)
                cutClips(projectID, url, stop);
            return;
        }

        const std::vector<AudioEnergySample> energy =
            AudioActionAnalyzer::soundEnergy(soundSource, probe.duration, stop);
        // An empty energy result, or a stop after reading, leaves the project as it was.
        if (energy.empty() || stop.stop_requested())
            return;
        onStore([&] {
            store.updateProject(
                projectID,
                [&](QuillmarkProject& project) {
                    project.audioEnergy = energy;
                    project.socialSections = SongSection::detectSections(
                        energy, project.transcript, project.socialSections, project.preset,
                        std::max({probe.duration, project.sourceDuration, 1.0}));
                },
                ProjectSave::now);
        });
    } catch (const Cancelled&) {
    }
}

} // namespace quillmark
